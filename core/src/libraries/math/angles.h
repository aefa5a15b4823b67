// Angle wrapping and linear interpolation.
#pragma once

// Linear map of Input from [InputMin, InputMax] onto [OutputMin, OutputMax];
// reports an Input outside its range but extrapolates.
double InterpolateValue(double Input, double InputMin, double InputMax, double OutputMin,
                        double OutputMax);

// Radians into [0, 2 pi] when positive is non-zero, else into (-pi, pi].
double LimitAngleWithMod(double x, int positive);

// Sums of two angles, wrapped: radians into [-pi, pi] and [0, 2 pi],
// degrees into [-180, 180] and [0, 360].
double AddAnglePI(double a, double b);
double AddAngle2PI(double a, double b);
double AddAngle180(double a, double b);
double AddAngle360(double a, double b);

// Single angles wrapped by repeated turns; beyond ten turns (or NaN) the
// angle is reported and 0 returned.
double Angl_360(double x);
double Angl_180(double x);
double Angl_PI(double x);
