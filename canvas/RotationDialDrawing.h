#pragma once
// The rotation dials through a view's painter (line width 1).
class TPainter;

void DrawRotationDialOuter(TPainter& painter, double CX, double CY, double R, double G, double B);
void DrawRotationDialInner(TPainter& painter, double CX, double CY, double R, double G, double B);
