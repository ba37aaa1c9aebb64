// Must not compile in a build that treats the warnings of -Wextra as
// errors: its test passes only when the compiler stops here with an error.
int canary(int unused)
{
    return 0;
}
