// Polynomial sine and cosine in single precision, shared by the whole program: the battle's
// figures and matrices, the map, the widget transitions, the HUD, the effects and the sound.
//
// The angle is reduced by repeated subtraction of the float 2 pi, folded into [0, pi/2] and
// evaluated with the Taylor polynomials of degree 5 (sine) and 6 (cosine), the sine series
// below 0.6683185 and the cosine series of the complement above it (for the cosine: the
// cosine series below 0.9083185). The absolute error stays below about 1.5e-5 on [-20, 20].
// Angles too large for the subtraction loop (and infinities) are first brought down with a
// floating remainder; NaN and infinite angles give NaN. No state, safe on any thread.
#pragma once

// Sine and cosine of `angle` (radians); an angle of exactly 0 gives (0, 1).
void SinCos(float angle, float* sine, float* cosine);

// The sine of `x` (radians) by the same polynomials; odd-symmetric bit for bit.
float FastSin(float x);

// The cosine of `x` (radians) by the same polynomials; FastCos(0) is exactly 1.
float FastCos(float x);
