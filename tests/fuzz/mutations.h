// Small random changes to a job. Most of them know the form of what they change, so that the job
// gets past the first checks and reaches the code behind them.
#pragma once

#include <random>
#include <string>

#include "support/job_bundle.h"

namespace zq::test {

using Random = std::minstd_rand;

// One item of a container that is not empty.
const auto& OneOf(const auto& items, Random& random) { return items[random() % std::size(items)]; }

// For raw data in text form, and as a last resort for anything.
void MutateText(std::string& text, Random& random);
// For a file of fixed positions.
void MutateBinary(std::string& bytes, Random& random);
void MutateScript(std::string& script, Random& random);

// Copies a few statements or records. The variables and tables in them become those of `target`.
void Splice(std::string& target, const std::string& source, Random& random);

void AddRunParameter(JobBundle& job, Random& random);

}  // namespace zq::test
