// What the frame benchmarks share: the viewer's window, and the median
// time of repeated runs of a step.
#ifndef VESSORA_BENCH_WINDOW_H
#define VESSORA_BENCH_WINDOW_H

// Opens the viewer's window (size, display mode) on the display and waits
// until it is shown.
void openBenchWindow(int *argc, char **argv);

// Runs step count times and returns the median of its times, milliseconds.
double medianMs(void (*step)(void), int count);

#endif
