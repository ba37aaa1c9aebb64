#ifndef VESSORA_APP_STREAMS_H
#define VESSORA_APP_STREAMS_H

/* Opens /dev/null on each of standard input, output and error that the
   program was started without (a launcher's 2>&-), so that no descriptor
   opened later, the window system's connection above all, takes its
   number and receives what is meant for the console.  Called first. */
void openMissingStandardStreams(void);

#endif
