// Must not compile in a build that treats the warnings of -Wshadow as
// errors: its test passes only when the compiler stops here with an error.
int canary(int mugs)
{
    int total = mugs;
    {
        int mugs = 2;
        total += mugs;
    }
    return total;
}
