// Peak resident memory of this process (VmHWM), in KiB; -1 when unknown.
#pragma once

#include <fstream>
#include <string>

inline long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
