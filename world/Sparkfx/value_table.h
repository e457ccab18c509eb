// The particle system's random helpers and its value tables: the keyword reader of the data file,
// the three forms of a table (a constant, a line from Start to End, points at normalised ages) read
// for scalars, colours and vectors, and their look-up by age with the table's random deviation.
#pragma once

#include <cstdint>

#include "world/Sparkfx/particle_types.h"

class IniFile;
class RndInterface;

// The index of the key's word among the words (case-insensitive); 0 for a missing, empty or
// unknown word.
int32_t iniGetParticleKeyword(IniFile& ini, const char* section, const char* key, const char* const* words,
                              int32_t count);

extern const char* const kUpdateTypeWords[4];
extern const char* const kRenderTypeWords[9];
extern const char* const kEmissionTypeWords[5];
extern const char* const kElementTypeWords[3];

// Draws through RND; without one every draw is the middle of its range (no deviation).
// rndRandomFloat(2) - 1: -1..1.
float particleRand2(RndInterface* rnd);
// value x (1 + fraction x rand2) when value > 0 and 0 < fraction <= 1; otherwise value (no draw).
float particleDeviate(RndInterface* rnd, float value, float fraction);
// (rand2 ex, rand2 ey, rand2 ez), one draw per axis in that order.
void particleRandomBox(RndInterface* rnd, float ex, float ey, float ez, float out[3]);

// Reads the table of key K: K + "TableType" chooses the form (CONSTANT: K; LINEAR: K + "Start" and
// K + "End"; TABLE: "K[NN].Time" and "K[NN].Value" from 01 while the Time key exists), and
// K + "Deviation". Entries the file does not give stay zero.
void readScalarTable(IniFile& ini, const char* section, const char* key, ScalarTable* out);
// Colours of three or four numbers, each clamped to 0..1 (alpha 1 when omitted); fewer than three
// numbers leave the entry transparent black.
void readColorTable(IniFile& ini, const char* section, const char* key, ColorTable* out);
void readVectorTable(IniFile& ini, const char* section, const char* key, VectorTable* out);

// The entry at an age: entry 0 for a constant table or an age at or below 0 (or not a number),
// else entry trunc(age x 255), at most 255; then the deviation.
int32_t valueTableIndex(int32_t constant, float age);
float lookupScalar(const ScalarTable& table, float age, RndInterface* rnd);
// Each component deviated and clamped to 0..1 when the deviation is above 0.
void lookupColor(const ColorTable& table, float age, RndInterface* rnd, float out[4]);
// When 0 < deviation <= 1, plus a random box whose half-extents are the entry's length x deviation.
void lookupVector(const VectorTable& table, float age, RndInterface* rnd, float out[3]);
