// Entry point of tvini.
#include <iostream>

#include "tvini_command.h"

int main(int argc, char** argv) {
    return tvini::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
