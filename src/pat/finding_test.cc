#include "pat/finding.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Every kind of finding, one default-made instance each.
template <std::size_t... I>
std::vector<Finding> one_of_each(std::index_sequence<I...>) {
  std::vector<Finding> findings(sizeof...(I));
  ((findings[I].facts = std::variant_alternative_t<I, FindingFacts>{}), ...);
  return findings;
}

bool is_kind_name(std::string_view name) {
  if (name.empty() || name.front() == '-' || name.back() == '-') return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// The names are what authors look up and CIs count: each kind has its own,
// in the one shape of lower-case words joined by hyphens, and a mend.
TEST(FindingKind, EachKindHasItsOwnNameAndAMend) {
  std::set<std::string_view> names;
  for (const Finding& finding :
       one_of_each(std::make_index_sequence<std::variant_size_v<FindingFacts>>())) {
    const std::string_view name = kind_name(finding);
    EXPECT_TRUE(is_kind_name(name)) << name;
    EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
    const std::string_view how = mend(finding);
    EXPECT_FALSE(how.empty()) << name;
    EXPECT_EQ(how.back(), '.') << name;
  }
}

}  // namespace
