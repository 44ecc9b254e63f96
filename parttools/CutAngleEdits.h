#pragma once
// The cut angle edits of the tube and pipe designers (left and right cut, seen from the
// front U and from the top V).
class QLineEdit;

// Entering one cut angle edit sets to "0.0" those it does not combine with: only the front
// view's two, the top view's two, or the left cut from the front with the right cut from
// the top combine. An edit already at "0.0" is not touched; another edit changes nothing.
void ClearUncombinedCutAngles(QLineEdit* entered, QLineEdit* leftU, QLineEdit* rightU, QLineEdit* leftV,
                              QLineEdit* rightV);
