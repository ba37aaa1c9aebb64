#include "export/save.h"

#include <string>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

/* Writes all of bytes to fd; 0, or errno. */
static int writeAll(int fd, const unsigned char *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        size_t chunk = size - done > 1u << 30 ? 1u << 30 : size - done;
        int wrote = _write(fd, bytes + done, (unsigned)chunk);
        if (wrote < 0)
            return errno;
        done += (size_t)wrote;
    }
    return 0;
}

int saveWhole(const char *path, const unsigned char *bytes, size_t size)
{
    /* A name beside the target that no one else has: the process's id and
       a count, created only if it is not there. */
    std::string partial;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        char suffix[40];
        snprintf(suffix, sizeof suffix, ".%lu-%d.partial", (unsigned long)GetCurrentProcessId(), attempt);
        partial = std::string(path) + suffix;
        fd = _open(partial.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int failed = writeAll(fd, bytes, size);
    if (!failed && _commit(fd))
        failed = errno;
    if (_close(fd) && !failed)
        failed = errno;
    if (!failed && !MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failed = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    if (failed)
        _unlink(partial.c_str());
    return failed;
}
