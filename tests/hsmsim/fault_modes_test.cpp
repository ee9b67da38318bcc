#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "fault_modes.h"
#include "protocol.h"

namespace {

using hsmsim::Bytes;
using hsmsim::FaultMode;
using hsmsim::FramingConfig;
using vaultcheck::CommandType;

// The row --fault NAME picks.
const FaultMode* modeNamed(std::string_view name)
{
    const auto& modes = hsmsim::kFaultModes;
    const auto found = std::find_if(modes.begin(), modes.end(), [&](const FaultMode& m) { return m.name == name; });
    return found == modes.end() ? nullptr : &*found;
}

struct ShapeCase {
    const char* name; // the fault's, as --fault takes it
    Bytes shaped;     // the RACAL reply to 0009A0 after one already gathered
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

const Bytes kGathered = {0x00, 0x02, 'o', 'k'};
const Bytes kReply = {0x00, 0x08, '0', '0', '0', '9', 'A', '1', '0', '0'};

Bytes after(const Bytes& tail)
{
    Bytes out = kGathered;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes longReply()
{
    Bytes reply = kReply;
    reply.resize(hsmsim::kLongReply, ' ');
    reply[0] = static_cast<unsigned char>((hsmsim::kLongReply - 2) >> 8);
    reply[1] = static_cast<unsigned char>((hsmsim::kLongReply - 2) & 0xFF);
    return reply;
}

class FaultShapes : public testing::TestWithParam<ShapeCase> { };

// Each fault, found by its name, shapes the reply it is given and leaves
// the replies gathered before it be.
TEST_P(FaultShapes, ShapeTheReplyTheFaultNames)
{
    const ShapeCase& c = GetParam();
    const FaultMode* mode = modeNamed(c.name);
    ASSERT_NE(mode, nullptr) << c.name;
    const FramingConfig racal{CommandType::Racal, 4, 0, {}};
    Bytes out = kGathered;
    hsmsim::answerInto(racal, Bytes{0x00, 0x06, '0', '0', '0', '9', 'A', '0'}, out);
    ASSERT_EQ(out, after(kReply));
    hsmsim::ShapeReply(*mode, racal, out, kGathered.size());
    EXPECT_EQ(out, c.shaped);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, FaultShapes,
    testing::Values(ShapeCase{"none", after(kReply)}, ShapeCase{"silent", kGathered}, ShapeCase{"close", kGathered},
                    ShapeCase{"reset", kGathered}, ShapeCase{"split", after(kReply)},
                    ShapeCase{"short", after({0x00})}, ShapeCase{"long", after(longReply())},
                    ShapeCase{"delay", after(kReply)},
                    ShapeCase{"wrong-header", after({0x00, 0x08, '1', '1', '1', ':', 'A', '1', '0', '0'})}),
    [](const testing::TestParamInfo<ShapeCase>& p) {
        std::string name = p.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
