#pragma once
// 4x4 matrices as OpenGL 1.1 builds them (column-major, the same products as glTranslate,
// glRotate, glScale, glOrtho and gluPerspective), for the view controllers that compute their
// camera as plain data and for the recording painter that carries vertices through it.
#include "view/Painter.h"

TMatrix4 IdentityMatrix4();
// a x b.
TMatrix4 MultiplyMatrix4(const TMatrix4& a, const TMatrix4& b);
TMatrix4 TranslationMatrix4(double x, double y, double z);
// The turn glRotate makes: degrees about the axis (x, y, z), normalised; a zero axis gives
// the identity.
TMatrix4 RotationMatrix4(double degrees, double x, double y, double z);
TMatrix4 ScaleMatrix4(double x, double y, double z);
// glOrtho's matrix. Equal left and right (or bottom and top, or near and far) give a matrix
// with infinite or undefined entries, as the division does; callers keep them apart.
TMatrix4 OrthoMatrix4(double left, double right, double bottom, double top, double zNear, double zFar);
// gluPerspective's matrix: fovyDegrees vertical field of view, aspect width / height.
TMatrix4 PerspectiveMatrix4(double fovyDegrees, double aspect, double zNear, double zFar);
// m x (v, 1), without the division by w.
TVertex3 TransformPoint(const TMatrix4& m, const TVertex3& v);
// m x (v, 1) divided by w: where a point lands in normalised device coordinates under a
// projection x model-view product. False (nothing written) when w is 0 or not finite.
bool ProjectPoint(const TMatrix4& m, const TVertex3& v, TVertex3& out);
// The inverse of m; false (out unchanged) when m is singular or not finite.
bool InvertMatrix4(const TMatrix4& m, TMatrix4& out);
// gluUnProject: the point of the model-view frame that lands on window position (winX, winY)
// at window depth winZ (0 the near plane, 1 the far plane) under the projection and the
// viewport (x, y, width, height), window Y counted upwards from the viewport's bottom. False
// (out unchanged) for an empty viewport or a product that cannot be inverted.
bool UnProjectPoint(double winX, double winY, double winZ, const TMatrix4& modelView, const TMatrix4& projection,
                    int viewportX, int viewportY, int viewportWidth, int viewportHeight, TVertex3& out);
