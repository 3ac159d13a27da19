// The choice of kernels: the widest the processor runs unless ORVANEL_KERNELS
// names others, and a name that cannot be run refused with the reason.

#include "engine/kernels/KernelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvanel {
namespace {

bool Mentions(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

TEST(KernelTable, WithoutARequestTheWidestRunnableSetIsChosen)
{
    // The sets are expected in rising order, scalar first and the widest last, which is why
    // front() and back() are compared below.
    const std::vector<KernelSet> runnable = RunnableKernelSets();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.front(), KernelSet::Scalar);
    // A null pointer is what getenv gives for an unset variable; a variable set to nothing must
    // count as no request too.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const KernelChoice choice = ChooseKernels(unset);
        ASSERT_TRUE(choice.table);
        EXPECT_EQ(choice.table->set, runnable.back());
    }
    // What the program runs with is one of them (ORVANEL_KERNELS may name any).
    EXPECT_NE(std::find(runnable.begin(), runnable.end(), Kernels().set), runnable.end());
}

TEST(KernelTable, EveryRunnableSetCanBeNamedAndHasAllItsKernels)
{
    for (KernelSet set : RunnableKernelSets()) {
        // The temporary string lives to the end of this statement, so the pointer is valid
        // throughout the call.
        const KernelChoice choice = ChooseKernels(std::string(KernelSetName(set)).c_str());
        ASSERT_TRUE(choice.table) << KernelSetName(set);
        EXPECT_EQ(choice.table->set, set);
        // A table with a null kernel would otherwise fail only when that kernel is first called.
        EXPECT_TRUE(choice.table->haarDecompose2D && choice.table->bound.findCandidate &&
                    choice.table->bound.findGroupCandidate);
    }
}

TEST(KernelTable, SetsThatCannotRunAreRefusedWithTheReasonAndTheAlternatives)
{
    const KernelChoice unknown = ChooseKernels("sse9");
    EXPECT_FALSE(unknown.table);
    EXPECT_TRUE(Mentions(unknown.refusal, "ORVANEL_KERNELS=sse9: no such kernels")) << unknown.refusal;
    EXPECT_TRUE(Mentions(unknown.refusal, "this processor runs scalar")) << unknown.refusal;

    const std::vector<KernelSet> runnable = RunnableKernelSets();
    // Scalar is left out because it must run everywhere. Neon belongs to ARM and the others to
    // x86, so on any processor at least one set is left to be refused.
    for (KernelSet set : {KernelSet::Popcnt, KernelSet::Avx2, KernelSet::Avx512, KernelSet::Neon}) {
        if (std::find(runnable.begin(), runnable.end(), set) != runnable.end())
            continue;
        const std::string name(KernelSetName(set));
        const KernelChoice refused = ChooseKernels(name.c_str());
        EXPECT_FALSE(refused.table) << name;
        // The direct lookup must agree with the choice by name, giving no table for a set the
        // processor can't run.
        EXPECT_FALSE(KernelTableFor(set)) << name;
        EXPECT_TRUE(Mentions(refused.refusal, "ORVANEL_KERNELS=" + name + ": refused, ")) << refused.refusal;
        // The closing bracket is not part of the text looked for, as wider sets may follow scalar
        // in the list.
        EXPECT_TRUE(Mentions(refused.refusal, "(kernels this processor runs: scalar")) << refused.refusal;
    }
}

}  // namespace
}  // namespace orvanel
