#include "engines/vlt3/Engine3Candidates.h"

namespace vlt3 {

void PlaceTrianglesEquilateral(const TCandidateFrame&, int, TockePatternsLayouts& candidates) { candidates.clear(); }
void PlaceTrianglesShallow(const TCandidateFrame&, int, TockePatternsLayouts& candidates) { candidates.clear(); }
void PlaceTrianglesAcute(const TCandidateFrame&, int, TockePatternsLayouts& candidates) { candidates.clear(); }
void PlaceTrianglesRightAngled(const TCandidateFrame&, int, TockePatternsLayouts& candidates) { candidates.clear(); }

} // namespace vlt3
