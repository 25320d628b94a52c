// Everything that one run depends on, as a single string: the form of the fuzzer's inputs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zq::test {

struct JobBundle {
  std::string script;  // The name of one of the files.
  std::string parameters;
  std::vector<std::string> answers;
  std::map<std::string, std::string> files;  // By their names within the job's folder.
};

// A series of entries, each a line with a name, a line with a length, and that many bytes.
std::string PackBundle(const JobBundle& bundle);

// Takes entries for as long as they are well formed.
JobBundle UnpackBundle(std::string_view bytes);

}  // namespace zq::test
