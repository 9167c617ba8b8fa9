# Sourced by the kept game fuzzers: the game's sources as the fuzzers link
# them, on the null platform, without main() and the kept game's policy
# (which the replay tools do not link either). Needs $top.
sources=$(ls "$top"/src/core/*.cpp "$top"/src/raster/*.cpp "$top"/src/zl/*.cpp \
    "$top"/src/world/*.cpp "$top"/src/enemies/*.cpp "$top"/src/player/*.cpp \
    "$top"/src/title/*.cpp "$top"/src/game/*.cpp "$top"/src/tables/*.cpp \
    "$top"/src/platform/null/*.cpp "$top"/src/platform/common/i_console.cpp \
    "$top"/src/platform/common/i_vpad.cpp | grep -v -e '/main\.cpp$' -e '/keep\.cpp$')
