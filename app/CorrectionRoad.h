// The road of one correction: the scripts that a structure version calls for,
// and the point up to which an interrupted correction had committed its work.
#pragma once

#include "rtl/AnsiString.h"

#include <optional>
#include <vector>

// Structure versions.
inline const AnsiString kVersionOldest = "01.00.00.01";
inline const AnsiString kVersionNoDBVersion = "02.00.00.01";
inline const AnsiString kVersionLastForScript3 = "02.00.02.01";
inline const AnsiString kVersionCorrector = "02.00.05.01";

// The setting under which a correction records how far it got.
inline const AnsiString kRoadPointName = "DBCorrectPoint";

// The statements of script `script` up to its line `line` (counted from 1)
// are committed. Written "1:248".
struct RoadPoint {
    int script = 0;
    int line = 0;

    AnsiString Text() const;
    static std::optional<RoadPoint> Parse(std::string_view text);
    // Before table Options can take it, the point is the name of a generator.
    AnsiString MarkerName() const;
    static std::optional<RoadPoint> FromMarkerName(std::string_view name);
    // True when this point lies further along the road than `other`.
    bool IsPast(const RoadPoint& other) const;
    bool operator==(const RoadPoint&) const = default;
};

// Names of the generators that serve as points start with this.
inline const AnsiString kRoadMarkerPrefix = "DBCORRECTPOINT_";

// What is left to do of a correction.
struct Road {
    // The version recorded while the road is under way: the probe then takes
    // the same route again.
    AnsiString version;
    std::vector<int> scripts;
    // The index of the first line of the first script still to run.
    int resumeAt = 0;
    // What the database holds of the road's progress, as far as it is known:
    // the generators that stand for points, and whether Options has the version.
    std::vector<RoadPoint> markers;
    bool versionRecorded = false;

    // The index at which script `n` starts on this road.
    int FirstLine(int n) const { return !scripts.empty() && scripts.front() == n ? resumeAt : 0; }
};

// The road for version V, continued after `point` when a correction was interrupted.
Road RoadFor(const AnsiString& V, const std::optional<RoadPoint>& point);

// A script statement that commits the transaction ("commit;").
bool IsCommitStatement(std::string_view text);
