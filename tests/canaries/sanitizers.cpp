// Must abort in a build with the address and undefined-behaviour
// sanitizers: "address N" reads one byte past N, "undefined N" adds N to
// the largest int.  It says "survived" where a fault went unnoticed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    int n = atoi(argv[2]);
    int result = 0;
    if (strcmp(argv[1], "address") == 0) {
        char *bytes = new char[n];
        memset(bytes, 1, n);
        result = bytes[n];
        delete[] bytes;
    } else if (strcmp(argv[1], "undefined") == 0) {
        int largest = INT_MAX;
        result = largest + n;
    }
    printf("survived %d\n", result);
    return 0;
}
