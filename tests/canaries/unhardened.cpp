// Linked without the project's flags, and with lazy binding and no RELRO
// asked for: the check of the programs' hardening must find it wanting.
int main()
{
    return 0;
}
