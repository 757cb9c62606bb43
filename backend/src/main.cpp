#include <pthread.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/start.hpp"

int main(int argc, char** argv) {
    pthread_setname_np(pthread_self(), "main");
    // No argument is interpreted; they are kept for the installer's relaunch.
    std::vector<std::string> args(argv, argv + argc);
    try {
        vantrel::run(std::move(args));
    } catch (const std::exception& fatal) {
        std::fprintf(stderr, "thread 'main' failed: %s\n", fatal.what());
        return 101;
    }
    return 0;
}
