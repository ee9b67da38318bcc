// make-test-pki FOLDER: writes the tests' standard certificates and keys
// into FOLDER, for tests that drive the programs from a shell.
#include <exception>
#include <iostream>

#include "test_pki.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-test-pki FOLDER\n";
        return 1;
    }
    try {
        testsupport::TestPki pki(argv[1]);
        testsupport::TestPki::MakeStandardSet(pki);
    } catch (const std::exception& error) {
        std::cerr << "make-test-pki: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
