// The numeric functions of expressions. The array functions apply some of them to whole tables.
#pragma once

#include <cstdint>

#include "formats/code/operands.h"

namespace zq::engine {

// For a function of one number. An undefined argument stays undefined; %RAND advances the seed.
double ApplyUnaryFunction(Function function, double x, std::uint32_t& randomSeed);

// So many cases out of a base.
struct Proportion {
  double base = 0;
  double cases = 0;
};

// The confidence, in percent, that the proportions of two independent samples differ.
double TX_ProportionTest(Proportion first, Proportion second);
// The same for a sample against the rest of the total that it is part of.
double TX_ProportionTestWithin(Proportion sample, Proportion total);
// The proportion's margin of error at that confidence; 1 when it has none.
double TX_ProportionMargin(double level, Proportion sample);

}  // namespace zq::engine
