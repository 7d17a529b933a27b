/*
 * Passes the command-line arguments and standard streams to the command-line interface, returning
 * its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "engine/cli.h"

int main(int argc, char *argv[])
{
    // The copy includes argv[0], so args[0] is the program name.
    const std::vector<std::string> args(argv, argv + argc);
    return keyloom::cli::main(args, std::cout, std::cerr);
}
