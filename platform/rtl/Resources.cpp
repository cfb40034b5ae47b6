/*
 * Keeps numbered byte blocks in one process-wide map as views, not copies, so registering, finding
 * and removing share the same table.
 */
#include "rtl/Resources.h"

#include <map>

namespace {
std::map<int, std::string_view>& Registry() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<int, std::string_view> r;
    return r;
}
}  // namespace

void RegisterRcData(int id, const unsigned char* data, size_t size) {
    Registry()[id] = std::string_view(reinterpret_cast<const char*>(data), size);
}

void UnregisterRcData(int id) { Registry().erase(id); }

std::optional<std::string_view> FindRcData(int id) {
    auto it = Registry().find(id);
    if (it == Registry().end()) return std::nullopt;
    return it->second;
}

std::string_view LoadRcData(int id) {
    auto r = FindRcData(id);
    if (!r) throw EResNotFound("Resource " + IntToStr(id) + " not found");
    return *r;
}
