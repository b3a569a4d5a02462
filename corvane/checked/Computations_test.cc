// The list of computations: what the front ends make of each registration (the Python signature,
// the options by name), and the refusals of arguments that do not fit the computation.

#include "corvane/checked/Computations.h"

#include <gtest/gtest.h>

#include <string>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Results.h"

namespace Corvane::Checked {
namespace {

TEST(Computations, ListedOnceEachWithItsSignature) {
  struct Case {
    const char* name;
    const char* signature;
  };
  const Case cases[] = {
      {"egress-remarking", "egress_remarking(chip, named_fwd_plus1_rewrite=False)"},
      {"ffc", "ffc(chip, app, dei=False)"},
      {"propagation", "propagation(chip, variant=0)"},
  };
  ASSERT_EQ(computations().size(), std::size(cases));
  for (const Case& c : cases) {
    const Computation* found = findComputation(c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->pythonSignature(), c.signature);
    EXPECT_EQ(found->options.front().kind, OptionKind::chip) << c.name;
  }
  EXPECT_EQ(findComputation("no-such-computation"), nullptr);
  EXPECT_EQ(findComputation("ffc "), nullptr);
}

TEST(Computations, RunGivesTheResultsJson) {
  const Computation& ffcComputation = *findComputation("ffc");
  ComputationArguments arguments(ffcComputation, Hardware::BCM88690_B0);
  arguments.set("app", 1);
  arguments.set("dei", 7);  // a flag is on for any non-zero value
  EXPECT_TRUE(arguments.flag("dei"));
  EXPECT_EQ(ffcComputation.run(arguments), toJson(ffc(Hardware::BCM88690_B0, 1, true)));

  // A fallback stands for an option not given.
  const Computation& propagationComputation = *findComputation("propagation");
  const ComputationArguments byDefault(propagationComputation, Hardware::BCM88690_B0);
  EXPECT_EQ(propagationComputation.run(byDefault), toJson(propagation(Hardware::BCM88690_B0, 0)));
}

TEST(Computations, ArgumentsThatDoNotFitAreRefused) {
  const Computation& ffcComputation = *findComputation("ffc");
  ComputationArguments arguments(ffcComputation, Hardware::BCM88690_B0);
  EXPECT_FALSE(arguments.complete());
  EXPECT_THROW(ffcComputation.run(arguments), BadUse);  // app is required
  EXPECT_THROW(arguments.set("variant", 0), BadUse);    // not an option of ffc
  EXPECT_THROW(arguments.set("chip", 0), BadUse);       // the chip is given at construction
  EXPECT_THROW(arguments.number("nothing"), BadUse);
  arguments.set("app", 3);
  EXPECT_TRUE(arguments.complete());
  EXPECT_THROW(ffcComputation.run(arguments), BadInput);  // no decision table
  // Arguments made for one computation are not another's.
  EXPECT_THROW(findComputation("propagation")->run(arguments), BadUse);
}

}  // namespace
}  // namespace Corvane::Checked
