/*
 * stat, lstat and fstat for the handheld package's game, linked against
 * glibc 2.30. Before 2.33 glibc had no such functions of its own: programs
 * called __xstat, __lxstat and __fxstat, which every glibc since still has.
 * Zig 0.11's own stand-ins for the three set an errno of their own, not the C
 * library's, so a failed call read as a failure with errno 0 ("Success"),
 * and a missing file as no file at all. These hand the calls to glibc's, which
 * set the errno the game reads. Linked only into the package's programs
 * (cmake/zig-cross.cmake).
 */
#include <sys/stat.h>

#if defined(__aarch64__)
#define STAT_VERSION 0 /* _STAT_VER_KERNEL: the kernel's struct stat as it is */
#else
#define STAT_VERSION 3 /* _STAT_VER_LINUX */
#endif

extern int __xstat(int version, const char *path, struct stat *buf);
extern int __lxstat(int version, const char *path, struct stat *buf);
extern int __fxstat(int version, int fd, struct stat *buf);

int stat(const char *path, struct stat *buf)
{
    return __xstat(STAT_VERSION, path, buf);
}
int lstat(const char *path, struct stat *buf)
{
    return __lxstat(STAT_VERSION, path, buf);
}
int fstat(int fd, struct stat *buf)
{
    return __fxstat(STAT_VERSION, fd, buf);
}
