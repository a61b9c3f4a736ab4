// Blend-grid state property functions: one property of the current
// refrigerant at a point of the saturated grid (temperature T in F, quality X)
// or of the superheat grid (dew-point temperature TS, actual temperature T).
// A pure refrigerant ("PURE") is evaluated from its correlations; a blend from
// the patches of its loaded tables (BlendTables.h). Valid after mixtables.
#pragma once

#include <array>
#include <string>

#include "BlendTables.h"

namespace lnw::fluvap {

// Saturated grid (T, X).
float HLMX(float t, float x);
float HVMX(float t, float x);
float PSATMX(float t, float x);
float DLMX(float t, float x);
float VOLVMX(float t, float x);
float SLMX(float t, float x);
float SVAPMX(float t, float x);
float SUB2MX(float t, float x);
float SPH2MX(float t, float x);
float CPVMX(float t, float x);
float HFGMX(float t, float x);

// Superheat grid (TS, T). Below the dew point (T < TS) HSVMX extrapolates
// from the saturated vapour; the others abandon the request.
float HSVMX(float ts, float t);
float SSVMX(float ts, float t);
float SVMX(float ts, float t);
float XSVMX(float ts, float t);
float SUBVMX(float ts, float t);

// Saturation temperature (F) of pressure p (psia) at quality x.
float STMX(float p, float x);
void TCRITMX(float& tc);
void PCRITMX(float& pc);
// The windowed grid of the last blend load, in the order SATT1, SATT2, SATDT,
// SATX1, SATX2, SATDX, SHTS1, SHTS2, SHDTS, SHT1, SHT2, SHDT; a pure
// refrigerant sets only the first two (-105 and its critical temperature).
void MXTABLIM(std::array<float, 12>& lim);

// Pressure (psia) at temperature T (F) and specific volume V (ft3/lb): pure
// PVTX; a blend by searching the quality of the two-phase state or the dew
// point of the superheated vapour whose volume is V. A liquid volume, or one
// beyond the tables, abandons the request ("NO SOLUTION POSSIBLE IN TVPMX");
// so does a search that does not settle ("IN TVPMX TOO MANY ITERATIONS").
float TVPMX(float t, float v);

// Mass fractions of the components in the liquid and in the vapour at (T, X).
void MCMX(float t, float x, std::array<float, 5>& liq, std::array<float, 5>& vap);
// Header data of the loaded blend (pure: its code, pure compositions).
void COMPMX(std::array<std::string, 5>& names, std::array<float, 5>& liq, std::array<float, 5>& vap,
            float& value, int& nref, int& ncomp);

// Table look-ups for the functions that read other columns. With nodes true
// the cell's lower nodes are the node values read from the records.
float satLookup(int column, float t, float x, bool nodes = false);
float shLookup(int column, float ts, float t, bool nodes = false);

// True when the current refrigerant is a blend.
bool blendSelected();

} // namespace lnw::fluvap
