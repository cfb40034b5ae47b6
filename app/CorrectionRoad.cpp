/*
 * Turns recorded progress into a plan of work. A setting's text or a generator's name is parsed
 * into a point, and RoadFor picks the scripts and the starting line from that point, or from the
 * version alone when there is none. Both written forms go through Split, so they pass the same
 * checks.
 */
#include "CorrectionRoad.h"

#include "rtl/Cp1251.h"

#include <charconv>

namespace {

// Takes the whole text or nothing: "248" gives 248, while "", "24x", "-1" and an overflowing
// number give no value.
std::optional<int> Number(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<RoadPoint> Split(std::string_view text, char separator) {
    const size_t sep = text.find(separator);
    if (sep == std::string_view::npos) return std::nullopt;
    const auto script = Number(text.substr(0, sep));
    const auto line = Number(text.substr(sep + 1));
    if (!script || !line || *script < 1 || *script > 3) return std::nullopt;
    return RoadPoint{*script, *line};
}

}  // namespace

AnsiString RoadPoint::Text() const { return IntToStr(script) + ":" + IntToStr(line); }

std::optional<RoadPoint> RoadPoint::Parse(std::string_view text) { return Split(text, ':'); }

AnsiString RoadPoint::MarkerName() const { return kRoadMarkerPrefix + IntToStr(script) + "_" + IntToStr(line); }

std::optional<RoadPoint> RoadPoint::FromMarkerName(std::string_view name) {
    name = name.substr(0, name.find_last_not_of(' ') + 1);  // system tables pad names
    if (name.substr(0, kRoadMarkerPrefix.size()) != kRoadMarkerPrefix) return std::nullopt;
    return Split(name.substr(kRoadMarkerPrefix.size()), '_');
}

bool RoadPoint::IsPast(const RoadPoint& other) const {
    // Script 3 follows script 1 or 2; the two never share a road.
    const auto stage = [](const RoadPoint& p) { return p.script == 3 ? 1 : 0; };
    // The stage outranks the line: 3:5 is past 1:248.
    if (stage(*this) != stage(other)) return stage(*this) > stage(other);
    return line > other.line;
}

Road RoadFor(const AnsiString& V, const std::optional<RoadPoint>& point) {
    Road road;
    road.version = V;
    if (point) {
        // The point, not the version, tells the route of an interrupted correction.
        if (point->script == 1) road.version = kVersionOldest;
        if (point->script == 2) road.version = kVersionNoDBVersion;
        road.scripts.push_back(point->script);
        if (point->script != 3) road.scripts.push_back(3);
        // Point 1:248 leaves scripts 1 and 3, the first from index 249 and the second from 0.
        road.resumeAt = point->line + 1;  // past the blank line that ends the commit
        return road;
    }
    if (V == kVersionOldest) road.scripts.push_back(1);
    else if (V == kVersionNoDBVersion) road.scripts.push_back(2);
    if (CompareBytes(V, kVersionLastForScript3) <= 0) road.scripts.push_back(3);
    return road;
}

// Case, outer blanks and trailing semicolons don't matter: "COMMIT ;" counts, "commit retain" does
// not.
bool IsCommitStatement(std::string_view text) {
    AnsiString t = Trim(text);
    while (!t.empty() && t.back() == ';') t = Trim(t.substr(0, t.size() - 1));
    return AnsiSameText(t, "commit") || AnsiSameText(t, "commit work");
}
