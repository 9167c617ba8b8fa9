// Run before the node replay tool's own code (--pre-js). Emscripten's node
// files write every file opened by name at a position, as a file on a disk
// is written; a pipe (or a terminal) has no position, and node refuses that
// write ("Invalid seek"). There the bytes are written where the pipe is, as
// the native tool writes them.
(function () {
    var fs = require('fs');
    var writeAt = fs.writeSync;
    fs.writeSync = function (fd, buffer, offset, length, position) {
        try {
            return writeAt.call(fs, fd, buffer, offset, length, position);
        } catch (e) {
            if (e.code !== 'ESPIPE' || position === null || position === undefined)
                throw e;
            return writeAt.call(fs, fd, buffer, offset, length, null);
        }
    };
})();
