// Fixed-point helpers, the sine tables and the random bytes.
#pragma once
#include <cstdint>

// 16.16 fixed point: 65536 is one map cell. Angles: 4096 per turn.
constexpr int FRACUNIT = 65536;   // one map cell
constexpr int ANGLES = 4096;      // one turn
constexpr int HEIGHTSTEP = 10000; // one step of the terrain's corner heights

extern const int32_t it_sin[1024];
extern int32_t f_sin[4096];
extern int32_t f_cos[4096];
extern const uint8_t table_rnd[1024];
extern uint16_t rnd_seed;

void InitMath();
int zabs(int v);
int calcturn(int from, int to);
uint8_t random128();
