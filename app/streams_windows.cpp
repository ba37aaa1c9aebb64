/* Windows hands the window system no descriptor that could take a missing
   console stream's place, so there is nothing to open. */
#include "app/streams.h"

void openMissingStandardStreams(void)
{
}
