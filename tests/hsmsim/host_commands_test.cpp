// The host commands hsmsim answers under the test LMK, one table of named
// cases per family: published worked examples and answers
// worked out with the openssl command line (AE, GG, A4, MA), verification
// commands with a right and a wrong value (00, 01), and each refusal code.
// Answers with random parts are checked by their form and by a round trip
// through another command.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <variant>

#include "command_table.h"
#include "host_commands.h"
#include "lmk_file.h"
#include "text_file.h"

namespace {

using hsmsim::commands::HostCommands;

// Keys under the test LMK and the clear values they stand for.
const std::string kZpk = "U29FDACEC7F536C99737825734769D930";      // 3B8A5D7C1F2F40916B5B4C3D2F1F0B97
// The leading U marks a double-length key of 32 hex digits, while the single-length keys kTpk and
// kSingleTak have 16 digits and no tag. The refusals with code 27 rest on that difference, so a
// key replaced here must keep its length.
const std::string kZmk = "U44DCC6186C7A1E5AD263D59840A29E1F";      // 5E7A1C3B2C4F6B8A9D0D1F2F3B4A5D6D
const std::string kTpk = "19F8A1683BBE938D";                       // 2A3B4C5D6E7F8091
const std::string kPvk = "U1750CDFB0757D3B3994430636DBB281B";      // 0123456789ABCDEFFEDCBA9876543210
const std::string kCvk = "U7059BACE353092F30AAAD2CED88F341B";      // 10233245546776898976675445322310
const std::string kTak = "UAA82481B43700C6A84C1C715E741E2FD";      // 1F2F3D4C5B6B79890113233445576779
const std::string kSingleTak = "74385088A93CEAD5";                 // 0123456789ABCDEF, type 003
// The same clear value as kPvk but encrypted as type 001, so the two texts differ. A key's text is
// only good for the type it was encrypted under.
const std::string kOtherZpk = "U063A0E7C0F2124E56192A4510F395ED7"; // 0123456789ABCDEFFEDCBA9876543210, type 001
// The twelve digits before the last digit of the card number 4000001234567899 in the card cases.
// ISO format 0 mixes them into the PIN block: 044711FFFFFFFFFF XOR 0000000123456789 is
// 044711FEDCBA9876. Changing the account therefore means working out both PIN blocks below again.
const std::string kAccount = "000123456789";
const std::string kPinUnderTpk = "9EA22188B74427CF"; // PIN 4711, ISO format 0
// The same clear PIN block as kPinUnderTpk, encrypted under kZpk, which is why CA must turn the
// one into exactly the other.
const std::string kPinUnderZpk = "00C0F97D9F3CE0B3";
// 43 characters, which is the 002B in the MAC requests. It is no multiple of 8, so a MAC over it
// needs padding.
const std::string kFox = "The quick brown fox jumps over the lazy dog";
const std::string kDecimalisation = "0123456789012345";
const std::string kValidation = "4000012345N9";

// Reads the table afresh for each HostCommands built here. If the load gives anything but a table,
// std::get throws std::bad_variant_access, so no test goes on without its commands.
vaultcheck::CommandTable LoadedTable()
{
    auto table = vaultcheck::CommandTable::Load(COMMANDS_JSON);
    return std::get<vaultcheck::CommandTable>(std::move(table));
}

using hsmsim::commands::KeyKeeping;

// Picks one of three instances that every test in the process shares, so keys kept during one test
// are still there in the next. KeyKeeping::None is looked at first and has only a parity-checking
// instance: with it the parity argument has no effect.
const HostCommands& Commands(paycrypto::ParityRule parity, KeyKeeping keeping)
{
    // Function-local statics are built once, on the first call, and all three are built then,
    // whichever is asked for. A broken table or LMK file thus shows in the first test that asks
    // for an answer.
    static const HostCommands checked(LoadedTable(), paycrypto::ReadLmkFile(TEST_LMK_FILE),
                                      paycrypto::ParityRule::Check);
    static const HostCommands unchecked(LoadedTable(), paycrypto::ReadLmkFile(TEST_LMK_FILE),
                                        paycrypto::ParityRule::Ignore);
    static const HostCommands decryptingEachTime(LoadedTable(), paycrypto::ReadLmkFile(TEST_LMK_FILE),
                                                 paycrypto::ParityRule::Check, KeyKeeping::None);
    if (keeping == KeyKeeping::None) {
        return decryptingEachTime;
    }
    return parity == paycrypto::ParityRule::Check ? checked : unchecked;
}

// The reply after its response code: the error code, then the fields.
std::string Answer(const std::string& request, paycrypto::ParityRule parity = paycrypto::ParityRule::Check,
                   KeyKeeping keeping = KeyKeeping::Kept)
{
    std::string out;
    Commands(parity, keeping).answerBody(request, out);
    return out;
}

// One request with the whole reply expected, error code first. Both are compared as exact strings,
// so a command whose reply has random parts can't be a Case.
struct Case {
    const char* name;
    std::string request;
    std::string reply;
};

// Puts the case's name in place of its index, as in Keys/KnownAnswers.AnswerAsWorkedOut/BuWhole.
// GoogleTest takes only letters, digits and underscores here, and a name may occur only once in a
// suite instantiation.
std::string NameOf(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class KnownAnswers : public ::testing::TestWithParam<Case> { };

TEST_P(KnownAnswers, AnswerAsWorkedOut)
{
    // An earlier case may already have left this request's keys in the shared instance, so this
    // call need not be the one that decrypts them. The last call, on the instance with
    // KeyKeeping::None, covers decryption whatever the order of tests.
    EXPECT_EQ(Answer(GetParam().request), GetParam().reply);
    // Asked again, its keys kept from the first time, and with each key
    // decrypted again: the same answer.
    EXPECT_EQ(Answer(GetParam().request), GetParam().reply);
    EXPECT_EQ(Answer(GetParam().request, paycrypto::ParityRule::Check, KeyKeeping::None), GetParam().reply);
}

// NC's reply splits into 00, the sixteen-digit check value 7D22274C5745C5A1 and the firmware
// 0007-0001. In the B2 case the length 0004 counts the semicolon as data: AB;D comes back whole
// and is not cut at a delimiter.
INSTANTIATE_TEST_SUITE_P(Diagnostics, KnownAnswers,
                         ::testing::Values(Case{"NcTheTestLmksCheckValue", "NC", "007D22274C5745C5A10007-0001"},
                                           Case{"NoStatusEndsInTheFirmware", "NO00", "0041640007-0001"},
                                           Case{"B2SendsItsDataBack", "B20004AB;D", "00AB;D"}),
                         NameOf);

// The cases interlock. A short check value is the first six digits of the whole one, 2A5583 of
// 2A55833796943A80, and the text X5846... that A8 exports is the one A6 and FA bring back to kZpk.
// In the component cases XOR cancels the component given twice: GG gets DA05... first and third,
// so its reply repeats the middle one, 01F5..., and A4 with kOtherZpk twice gives back kZpk.
// Replacing one key means working out all of these again.
INSTANTIATE_TEST_SUITE_P(
    Keys, KnownAnswers,
    ::testing::Values(
        Case{"BuWhole", "BU011" + kZpk, "002A55833796943A80"}, Case{"BuShort", "BU011" + kZpk + ";001", "002A5583"},
        Case{"BuKeyTypeGivenLater", "BUFF1" + kZpk + ";001;001", "002A5583"},
        Case{"BuSingleTpk", "BU020" + kTpk, "0062FDAD5923EB9F0C"}, Case{"BuZmk", "BU001" + kZmk, "0001D040C395E9CE81"},
        Case{"KaWhole", "KA" + kZpk + "01", "002A55833796943A80"}, Case{"KaShort", "KA" + kZpk + "01;U01", "002A5583"},
        Case{"GcKeepsTheTag", "GC" + kZmk + kZpk, "00UC77503747911CBF9B5936AED5DACD9FC2A55833796943A80"},
        Case{"GcAnsiAsAsked", "GC" + kZmk + kZpk + ";X01", "00X584603A837758C70BD87EC4A998AF81C2A5583"},
        Case{"FaAnsiKeepsTheTag", "FA" + kZmk + "X584603A837758C70BD87EC4A998AF81C",
             "00XC9D41749F070ADEC253DBC3016CC59492A55833796943A80"},
        Case{"FaVariantToVariant", "FA" + kZmk + "UC77503747911CBF9B5936AED5DACD9FC;UU1", "00" + kZpk + "2A5583"},
        Case{"A6ImportsTheZpk", "A6001" + kZmk + "X584603A837758C70BD87EC4A998AF81CU", "00" + kZpk + "2A5583"},
        Case{"A8ExportsTheZpk", "A8001" + kZmk + kZpk + "X", "00X584603A837758C70BD87EC4A998AF81C2A5583"},
        Case{"A8ExportsInVariant", "A8001" + kZmk + kZpk + "U", "00UC77503747911CBF9B5936AED5DACD9FC2A5583"},
        // The TPK under the PVK as a TMK, worked out with openssl des-ede.
        Case{"AeKeepsTheSingleForm", "AE" + kPvk + kTpk, "007A08C332C349F5A0"},
        // ZMK, K and K: the ZMK itself, each under pair 04-05 as openssl gives it.
        Case{"GgThreeComponents",
             "GGDA05B7A979CBD9A15A4FBD3D599B9380"
             "01F5E10EA5BE95920773080B27244D10"
             "DA05B7A979CBD9A15A4FBD3D599B9380",
             "00X01F5E10EA5BE95920773080B27244D1001D040C395E9CE81"},
        Case{"GgShortCheckValueInVariant",
             "GGDA05B7A979CBD9A15A4FBD3D599B9380"
             "01F5E10EA5BE95920773080B27244D10"
             "DA05B7A979CBD9A15A4FBD3D599B9380;0U1",
             "00" + kZmk + "01D040"},
        // ZPK, K and K under the LMK as ZPKs: the ZPK.
        Case{"A4ThreeComponents", "A43001U" + kZpk + kOtherZpk + kOtherZpk, "00" + kZpk + "2A5583"}),
    NameOf);

// Replies of one command feed another: DG makes PVV 4780, which EC and DC then verify after the
// key index 1, and JC's 04711 is what JG takes back. A wrong value answers 01, and so does a check
// length of 05 for a four-digit PIN. Offsets are filled with F to twelve characters, 7790 with
// eight and 77900 with seven. The five-digit block passes with a maximum of 05, and the refusals
// send the same block with 04.
INSTANTIATE_TEST_SUITE_P(
    Pins, KnownAnswers,
    ::testing::Values(
        Case{"CaTpkToZpk", "CA" + kTpk + kZpk + "12" + kPinUnderTpk + "0101" + kAccount, "0004" + kPinUnderZpk + "01"},
        Case{"CcZpkToZpk", "CC" + kZpk + kZpk + "12" + kPinUnderZpk + "0101" + kAccount, "0004" + kPinUnderZpk + "01"},
        Case{"EcRightPvv", "EC" + kZpk + kPvk + kPinUnderZpk + "01" + kAccount + "14780", "00"},
        Case{"EcWrongPvv", "EC" + kZpk + kPvk + kPinUnderZpk + "01" + kAccount + "14781", "01"},
        Case{"EcWrongPvki", "EC" + kZpk + kPvk + kPinUnderZpk + "01" + kAccount + "24780", "01"},
        Case{"DcRightPvv", "DC" + kTpk + kPvk + kPinUnderTpk + "01" + kAccount + "14780", "00"},
        Case{"DcWrongPvv", "DC" + kTpk + kPvk + kPinUnderTpk + "01" + kAccount + "10000", "01"},
        Case{"DaRightOffset",
             "DA" + kTpk + kPvk + "12" + kPinUnderTpk + "0104" + kAccount + kDecimalisation + kValidation +
                 "7790FFFFFFFF",
             "00"},
        Case{"DaWrongOffset",
             "DA" + kTpk + kPvk + "12" + kPinUnderTpk + "0104" + kAccount + kDecimalisation + kValidation +
                 "7791FFFFFFFF",
             "01"},
        Case{"EaRightOffset",
             "EA" + kZpk + kPvk + "12" + kPinUnderZpk + "0104" + kAccount + kDecimalisation + kValidation +
                 "7790FFFFFFFF",
             "00"},
        Case{"EaCheckLongerThanThePin",
             "EA" + kZpk + kPvk + "12" + kPinUnderZpk + "0105" + kAccount + kDecimalisation + kValidation +
                 "77900FFFFFFF",
             "01"},
        Case{"DgPvv", "DG" + kPvk + "04711" + kAccount + "1", "004780"},
        Case{"JcToLmk", "JC" + kTpk + kPinUnderTpk + "01" + kAccount, "0004711"},
        Case{"JeToLmk", "JE" + kZpk + kPinUnderZpk + "01" + kAccount, "0004711"},
        Case{"JgFromLmk", "JG" + kZpk + "01" + kAccount + "04711", "00" + kPinUnderZpk},
        // A five-digit PIN (47110) under the TPK, as openssl gives it.
        Case{"CaFiveDigitsWithinTheMaximum", "CA" + kTpk + kZpk + "05DFF09A75668E1DD80101" + kAccount,
             "0005F475DD2533D5B81A01"}),
    NameOf);

// CW makes the CVV 513 and CY takes it in front of the card number, which the semicolon ends. The
// last case changes only the service code, 201 to 101, and so shows that the code goes into the
// CVV.
INSTANTIATE_TEST_SUITE_P(Cards, KnownAnswers,
                         ::testing::Values(Case{"CwCvv", "CW" + kCvk + "4000001234567899;2912201", "00513"},
                                           Case{"CyRightCvv", "CY" + kCvk + "5134000001234567899;2912201", "00"},
                                           Case{"CyWrongCvv", "CY" + kCvk + "5144000001234567899;2912201", "01"},
                                           Case{"CyOtherServiceCode", "CY" + kCvk + "5134000001234567899;2912101",
                                                "01"}),
                         NameOf);

// The length field counts characters as sent: 002B is the 43 of the text, 0056 the 86 hex digits
// of the same 43 bytes, and both give the MAC D4E638D4. M6 puts the MAC's length, 0008, before it.
// M8 expects the MAC after the message, MC before it.
INSTANTIATE_TEST_SUITE_P(
    Macs, KnownAnswers,
    ::testing::Values(Case{"M6RetailMacOfText", "M602032003" + kTak + "002B" + kFox, "000008D4E638D4"},
                      Case{"M6RetailMacOfHex",
                           "M601032003" + kTak + "0056" +
                               "54686520717569636B2062726F776E20666F78206A756D7073206F76657220746865206C617A7920646F67",
                           "000008D4E638D4"},
                      Case{"M8RightMac", "M802032003" + kTak + "002B" + kFox + "D4E638D4", "00"},
                      Case{"M8LowerCaseMac", "M802032003" + kTak + "002B" + kFox + "d4e638d4", "00"},
                      Case{"M8WrongMac", "M802032003" + kTak + "002B" + kFox + "D4E638D5", "01"},
                      // ANSI X9.9 under 0123456789ABCDEF, as openssl's DES-CBC gives it.
                      Case{"MaX99", "MA" + kSingleTak + kFox, "00A46A68DC"},
                      Case{"McRightMac", "MC" + kSingleTak + "A46A68DC" + kFox, "00"},
                      Case{"McWrongMac", "MC" + kSingleTak + "A46A68DD" + kFox, "01"}),
    NameOf);

// Each code a wrong request is answered with, never an echo.
class Refusals : public ::testing::TestWithParam<Case> { };

// Compares the whole reply, so a field after the code fails the case too. The second call shows
// that the refusal doesn't depend on whether keys are kept.
TEST_P(Refusals, AnswerTheCodeAlone)
{
    EXPECT_EQ(Answer(GetParam().request), GetParam().reply);
    EXPECT_EQ(Answer(GetParam().request, paycrypto::ParityRule::Check, KeyKeeping::None), GetParam().reply);
}

// The digits that end each name repeat the code expected. Many requests are a known answer with
// one field changed, so that one cause explains the code. B2 with four characters is refused with
// 15 when its length says 3 and with 80 when it says 5. For the account ending in 8, the clear
// block comes out as 044711FFFFFFFFFE: the last filler digit is E, not F, hence 20. The parity
// cases pass a key as a type it was not encrypted under, which decrypts to bytes of the wrong
// parity.
INSTANTIATE_TEST_SUITE_P(
    Codes, Refusals,
    ::testing::Values(
        Case{"SourceParity10", "BU021" + kZpk, "10"},
        Case{"DestinationParity11", "CA" + kTpk + kPvk + "12" + kPinUnderTpk + "0101" + kAccount, "11"},
        Case{"CvkUnderTheWrongTypeParity10", "CW" + kZpk + "4000001234567899;2912201", "10"},
        Case{"EchoLongerThanItsLength15", "B20003ABCD", "15"}, Case{"EchoLengthNotHex15", "B2000GABCD", "15"},
        Case{"MaximumPinLengthOutOfRange15", "CA" + kTpk + kZpk + "03" + kPinUnderTpk + "0101" + kAccount, "15"},
        Case{"PinBlockNotHex15", "CA" + kTpk + kZpk + "12" + "9EA22188B74427CZ" + "0101" + kAccount, "15"},
        Case{"PanTooShortForACvv15", "CW" + kCvk + "400000123456;2912201", "15"},
        Case{"MacOfNoWholeBlocksWithoutPadding15", "M602030003" + kTak + "002B" + kFox, "15"},
        Case{"MacHexOddOrNotHex15", "M601032003" + kTak + "0003" + "ABZ", "15"},
        Case{"PinUnderLmkNotOurForm15", "JG" + kZpk + "01" + kAccount + "14711", "15"},
        Case{"CharactersAfterTheLayout15", "NC00", "15"},
        Case{"PinBlockOfAnotherAccount20", "CA" + kTpk + kZpk + "12" + kPinUnderTpk + "0101" + "000123456788", "20"},
        Case{"PinBlockUnderAnotherKey20", "JE" + kZpk + kPinUnderTpk + "01" + kAccount, "20"},
        Case{"UnknownSourceFormat23", "CA" + kTpk + kZpk + "12" + kPinUnderTpk + "4801" + kAccount, "23"},
        Case{"UnknownDestinationFormat23", "CA" + kTpk + kZpk + "12" + kPinUnderTpk + "0102" + kAccount, "23"},
        // A PIN block saying three digits (ISO format 0 of 471), as openssl gives it.
        Case{"ThreeDigitPin24", "JC" + kTpk + "D29E7514ECA6A42B" + "01" + kAccount, "24"},
        Case{"PinLongerThanTheMaximum24", "CA" + kTpk + kZpk + "04DFF09A75668E1DD80101" + kAccount, "24"},
        Case{"UnknownKeySchemeLmk26", "A00001Q", "26"},
        Case{"UnknownKeySchemeZmk26", "A8001" + kZmk + kZpk + "Q", "26"},
        Case{"KeyLengthFlagNotTheKeys27", "BU010" + kZpk, "27"},
        Case{"ExportedSchemeOfAnotherLength27", "A8001" + kZmk + kZpk + "Z", "27"},
        Case{"GeneratedUnderZmkOfAnotherLength27", "A01000U" + kZmk + "T", "27"},
        Case{"VariantUnderASingleTmk27", "AE" + kTpk + kPvk, "27"},
        Case{"RetailMacWithASingleKey27", "M602032003" + kSingleTak + "002B" + kFox, "27"},
        Case{"OlderMacWithADoubleKey27", "MA" + kTak + kFox, "27"},
        // A single ZPK (0123456789ABCDEF) beside a double one, as openssl gives it.
        Case{"ComponentsOfTwoLengths27", "A42001U" + kZpk + "8B4ECCAE01B4B17A", "27"},
        Case{"UnknownCommand68", "ZZ", "68"}, Case{"CommandWithoutAnAnswer68", "M0", "68"},
        Case{"EchoShorterThanItsLength80", "B20005ABCD", "80"},
        Case{"MacMessageShorterThanItsLength80", "M602032003" + kTak + "002C" + kFox, "80"},
        Case{"KeyTypeCodeNotInTheTable04", "BUZZ1" + kZpk, "04"}),
    NameOf);

TEST(HostCommandParity, TheFlagLetsOldKeysThroughThatACheckRefuses)
{
    // The ZPK is read here as type 002, so it decrypts to a value that is not the real key and
    // fails the parity check.
    EXPECT_EQ(Answer("BU021" + kZpk, paycrypto::ParityRule::Check), "10");
    // Without the check the same wrong value is used as a key and gets a check value. Only the
    // form is compared, since that value stands for no key listed above.
    const std::string unchecked = Answer("BU021" + kZpk, paycrypto::ParityRule::Ignore);
    EXPECT_TRUE(std::regex_match(unchecked, std::regex("00[0-9A-F]{16}"))) << unchecked;
}

TEST(HostCommandKeptKeys, AKeyKeptUnderOneLmkIsNotTakenForAnothers)
{
    // This answer must come first: it makes sure the key has been kept before the second LMK is
    // asked about the same text.
    EXPECT_EQ(Answer("BU011" + kZpk), "002A55833796943A80"); // kept under the test LMK
    std::string lmk = paycrypto::ReadTextFile(TEST_LMK_FILE, 1 << 16, "LMK");
    const std::size_t pair = lmk.find("06-07 ");
    // Has to stop the test here, because replace would throw std::out_of_range for npos.
    ASSERT_NE(pair, std::string::npos);
    // 39 characters are the whole entry: six for the label with its space, two halves of sixteen
    // digits and the space between them. The new text is just as long, so the rest of the file is
    // untouched.
    lmk.replace(pair, 39, "06-07 0123456789ABCDEF FEDCBA9876543210");
    // Parity is ignored because the ZPK decrypted under a different pair would almost surely fail
    // the check. The reply would then be 10, and a kept key wrongly used could not be told from a
    // fresh decryption.
    const HostCommands other(LoadedTable(), paycrypto::ParseLmkText(lmk, "other"), paycrypto::ParityRule::Ignore);
    std::string out;
    other.answerBody("BU011" + kZpk, out);
    // The form is checked as well as the difference, since a refusal would also differ from the
    // first answer and prove nothing.
    EXPECT_TRUE(std::regex_match(out, std::regex("00[0-9A-F]{16}"))) << out;
    EXPECT_NE(out, "002A55833796943A80");
}

// Random keys and fills: the form, and what another command makes of them.
TEST(HostCommandRandomAnswers, AGeneratedKeyIsTheOneItsCheckValueAndExportSay)
{
    // Asks for a type 001 key twice over, under the LMK with scheme U and under the ZMK with
    // scheme X. The expected reply is 00, both texts and a six-digit check value.
    const std::string generated = Answer("A01001U" + kZmk + "X");
    // The match holds iterators into generated, which must therefore be a named string that
    // outlives parts. The lambda uses EXPECT because ASSERT can't be used in a function that
    // returns a value.
    const std::smatch parts = [&] {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(generated, m, std::regex("00(U[0-9A-F]{32})(X[0-9A-F]{32})([0-9A-F]{6})")))
            << generated;
        return m;
    }();
    // The whole match and three groups make four. A failed match has size 0, so the test ends here
    // before it reads groups that don't exist.
    ASSERT_EQ(parts.size(), 4u);
    const std::string underLmk = parts[1], underZmk = parts[2], kcv = parts[3];
    EXPECT_EQ(Answer("BU011" + underLmk + ";001"), "00" + kcv);
    // Encryption under a fixed key has no random part, so import must give back the very text that
    // was generated, and the export below likewise.
    EXPECT_EQ(Answer("A6001" + kZmk + underZmk + "U"), "00" + underLmk + kcv);
    EXPECT_EQ(Answer("A8001" + kZmk + underLmk + "X"), "00" + underZmk + kcv);
    // Two keys generated are two keys.
    EXPECT_NE(Answer("A00001U").substr(2, 33), Answer("A00001U").substr(2, 33));
}

TEST(HostCommandRandomAnswers, RandomPinFillsReadBackToThePin)
{
    // Blocks in these formats have random fill, so no fixed answer can be listed. Each is taken
    // back to something fixed instead: the format 01 block under the ZPK, or the PIN under the
    // LMK.
    for (const char* format : {"05", "47"}) {
        const std::string translated = Answer("CA" + kTpk + kZpk + "12" + kPinUnderTpk + "01" + format + kAccount);
        // The reply is 00, the PIN length 04, the block and the format asked for. It stops the
        // test on a refusal, which would be too short for the substr below.
        ASSERT_TRUE(std::regex_match(translated, std::regex("0004[0-9A-F]{16}" + std::string(format)))) << translated;
        const std::string block = translated.substr(4, 16);
        EXPECT_EQ(Answer("CC" + kZpk + kZpk + "12" + block + format + "01" + kAccount), "0004" + kPinUnderZpk + "01");
        const std::string fromLmk = Answer("JG" + kZpk + format + kAccount + "04711");
        // substr(2) drops the error code and leaves the bare block, which JE must read back to
        // 04711 after its own 00.
        EXPECT_EQ(Answer("JE" + kZpk + fromLmk.substr(2) + format + kAccount), "0004711") << format;
    }
}

} // namespace
