/* Built against an installed tree, in plain C, to prove the header and the
 * package files are enough on their own. */
#include <cryptolink.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    const unsigned char data[3] = {0x00, 0x7F, 0xFF};
    char text[7] = {0};
    char *cursor = text;
    unsigned char back[3] = {0};
    int32_t handle = 0;

    hex2str(data, &cursor, 3);
    if (strcmp(text, "007FFF") != 0 || cursor != text + 6) {
        return 1;
    }
    if (str2hex(text, back, 6) != CRYPTOLINK_OK || memcmp(back, data, 3) != 0) {
        return 2;
    }
    if (secConnectToHsm("127.000.000.0001", 1, &handle) != CRYPTOLINK_ERR_PARAM) {
        return 3;
    }
    secCloseConnect(&handle);
    puts(text);
    return 0;
}
