/* The least program that prints a line, beside vaultcheck-cli --version. */
#include <stdio.h>

int main(void)
{
    puts("print_line 1");
    return 0;
}
