// The barest C++ program that prints a version, as the command's start-up baseline.
#include <iostream>

int main() {
    std::cout << "bench_bare_version 1.0\n";
    return 0;
}
