#include "export/save.h"

#include <string>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/* Writes all of bytes to fd; 0, or errno. */
static int writeAll(int fd, const unsigned char *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        done += (size_t)wrote;
    }
    return 0;
}

int saveWhole(const char *path, const unsigned char *bytes, size_t size)
{
    std::string partial = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&partial[0]);
    if (fd < 0)
        return errno;
    /* mkstemp's file is the owner's alone; a file written is as the umask
       makes any other. */
    mode_t mask = umask(0);
    umask(mask);
    int failed = fchmod(fd, 0666 & ~mask) ? errno : 0;
    if (!failed)
        failed = writeAll(fd, bytes, size);
    if (!failed && fsync(fd))
        failed = errno;
    if (close(fd) && !failed)
        failed = errno;
    if (!failed && rename(partial.c_str(), path))
        failed = errno;
    if (failed)
        unlink(partial.c_str());
    return failed;
}
