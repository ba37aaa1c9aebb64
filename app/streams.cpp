#include "app/streams.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

void openMissingStandardStreams(void)
{
#ifndef _WIN32
    /* open takes the lowest free number: going up from 0, that is the
       missing descriptor itself. */
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int opened = open("/dev/null", O_RDWR);
        if (opened != fd && opened != -1)
            close(opened);
    }
#endif
    /* Windows hands the window system no descriptor that could take a
       console stream's place. */
}
