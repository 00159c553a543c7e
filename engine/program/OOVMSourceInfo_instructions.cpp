// Instruction lines: the parser of one line and the two printers of one instruction.
#include <cstdlib>
#include <cstring>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "marker_codes.h"

namespace {

// Both bounds are inclusive.
bool in(std::int32_t op, std::int32_t lo, std::int32_t hi) { return op >= lo && op <= hi; }

// Opcodes whose operand text is kept whole for the link passes.
bool keeps_text(std::int32_t op) {
    // ParseInstruction asks this before its switch, so an opcode listed here never reaches a case
    // there; adding one whose case fills numeric fields would leave those fields unset.
    return in(op, 0, 3) || in(op, 11, 15) || in(op, 34, 76) || op == 81 || op == 86 || in(op, 91, 97) ||
           op == 99 || op == 123 || op == 124 || op == 135 || op == 137 || op == 144 || op == 145 ||
           op == 148 || op == 151 || op == 152 || in(op, 168, 170) || op == 174 || op == 178;
}

// C's atof: the leading decimal floating-point number of the text, 0 without one.
double text_to_double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Narrows to single precision first, then copies the bytes, which keeps the bit pattern instead of
// converting the value. With IEEE floats, 1.0 becomes 1065353216.
std::int32_t float_bits(double value) {
    const float single = static_cast<float>(value);
    std::int32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

// Splits at the first "|": a is the text before it (all of it without one), b the text behind.
void split_pair(const std::string& text, std::string& a, std::string& b) {
    // Without a bar, find returns npos and substr takes the whole text. Only the first bar splits:
    // 1|2|3 gives 1 and 2|3.
    const std::size_t bar = text.find('|');
    a = text.substr(0, bar);
    b = bar == std::string::npos ? std::string() : text.substr(bar + 1);
}

// A floating-point value truncated toward zero; out of range or not a number gives INT32_MIN.
std::int32_t truncate_to_int(double value) {
    // The lower bound lies one below INT32_MIN because -2147483648.5 still truncates to a valid
    // value. Not-a-number fails both comparisons, so the negated test catches it before a cast
    // that would be undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Builds one instruction, or reports two errors and returns null for an unknown mnemonic. The
// operands come by value so that their text can be moved into the instruction.
std::unique_ptr<OOVMSourceInstruction> OOVMSourceInfo::ParseInstruction(std::string_view mnemonic,
                                                                        std::string operands) {
    const std::int32_t op = oovm_opcode_of_mnemonic(mnemonic);
    if (op < 0) {
        errorcontainer_add("Unknown command: " + std::string(mnemonic));
        errorcontainer_add("In function: " + (currentFunction != nullptr ? currentFunction->signature : std::string()));
        return nullptr;
    }
    auto instr = std::make_unique<OOVMSourceInstruction>(op);
    if (keeps_text(op)) {
        instr->text = std::move(operands);
        return instr;
    }
    std::string a;
    std::string b;
    switch (op) {
    case OOCONSTI:
        instr->i = oovm_atoi(operands);
        // A zero from a text other than "0" is a symbolic constant that the link resolves.
        if (instr->i == 0 && operands != "0") instr->text = std::move(operands);
        break;
    case OOCONSTF:
        // The value is kept twice, as a float and as its bit pattern: 1.5 gives f = 1.5 and i =
        // 1069547520.
        instr->f = static_cast<float>(text_to_double(operands));
        instr->i = float_bits(instr->f);
        break;
    case OOCONSTD:
        instr->d = text_to_double(operands);
        break;
    case OOCONSTC:
        // The cast through signed char gives the same number whether plain char is signed or not:
        // byte 0xE9 becomes -23. It must run before the text is moved away; an empty operand gives
        // 0.
        instr->i = operands.empty() ? 0 : static_cast<std::int32_t>(static_cast<signed char>(operands[0]));
        instr->text = std::move(operands);
        break;
    case OOSYMBOLICIDOWNLIMIT:
    case OOSYMBOLICIUPLIMIT:
        instr->i = oovm_atoi(operands);
        break;
    case OOSYMBOLICIUPDOWNLIMIT:
        split_pair(operands, a, b);
        instr->i = oovm_atoi(a);
        instr->i2 = oovm_atoi(b);
        break;
    case OOSYMBOLICFDOWNLIMIT:
    case OOSYMBOLICFUPLIMIT:
        instr->i = float_bits(text_to_double(operands));
        break;
    case OOSYMBOLICFUPDOWNLIMIT:
        // Both limits are stored as float bit patterns in integer fields, so a reader must turn
        // them back into floats before comparing. The operand 0.5|2 gives i = 1056964608 and i2 =
        // 1073741824.
        split_pair(operands, a, b);
        instr->i = float_bits(text_to_double(a));
        instr->i2 = float_bits(text_to_double(b));
        break;
    case OOPRAGMA:
        // A marker pragma "NAME|n" carries its marker code and number; set-up numbers the others.
        if (operands.find('|') != std::string::npos) {
            split_pair(operands, a, b);
            instr->i = marker_code_lookup(a);
            instr->i2 = oovm_atoi(b);
        }
        // The whole operand is kept, marker or not, and the move comes last because the split
        // above still reads it.
        instr->text = std::move(operands);
        break;
    default:  // no operand: the text is ignored
        break;
    }
    return instr;
}

// Numeric constants are printed from their value fields, not from the text, and floating-point
// ones lose their fraction: 2.9 prints as 2.
std::string OOVMSourceInfo::InstructionToText(const OOVMSourceInstruction& instr) {
    const std::int32_t op = instr.opcode;
    const std::string name = OOVM_OPCODE_NAMES[op];
    switch (op) {
    case OOCONSTI: return name + "|" + int_to_text(instr.i);
    case OOCONSTF: return name + "|" + int_to_text(truncate_to_int(instr.f));
    case OOCONSTD: return name + "|" + int_to_text(truncate_to_int(instr.d));
    case OOGOTO: return "OOGOTO: " + instr.text + ", " + int_to_text(instr.i);
    default: break;
    }
    // This set is not the one in keeps_text. An opcode outside it prints its name alone whatever
    // its text holds, and one inside it prints the bar even when the text is empty.
    const bool with_text = in(op, 0, 4) || in(op, 11, 15) || in(op, 34, 76) || in(op, 90, 99) ||
                           in(op, 122, 124) || op == 131 || op == 135 || op == 137 || in(op, 140, 145) ||
                           op == 148 || op == 151 || op == 168 || op == 169 || op == 182 || op == 184;
    return with_text ? name + "|" + instr.text : name;
}

// Prints the operand followed by the numbers held in i and i2, so the listing shows what later
// steps have stored there. The tests run from top to bottom and the first matching group decides
// the form.
std::string OOVMSourceInfo::InstructionToListing(const OOVMSourceInstruction& instr) {
    const std::int32_t op = instr.opcode;
    const std::string name = OOVM_OPCODE_NAMES[op];
    const std::string i = int_to_text(instr.i);
    const std::string i2 = int_to_text(instr.i2);
    if (op == 0 || op == 1 || in(op, 12, 15) || in(op, 34, 73) || in(op, 91, 97) || op == 99 || op == 137 ||
        op == 145 || op == 170) {
        return name + "|" + instr.text + " //i= " + i;
    }
    if (in(op, 2, 4) || op == 74 || op == 75) return name + "|" + instr.text + " //i= " + i + ", i2= " + i2;
    if (in(op, 5, 10)) return name + " //i= " + i;
    if (op == OORETN) return name + " //i= " + i + ", i2= " + i2;
    if (op == 76 || in(op, 122, 124) || op == 135 || op == 148 || op == 151 || op == 168 || op == 169 ||
        op == 182) {
        return name + "|" + instr.text;
    }
    if (op == OONEW) return "OONEW: " + instr.text;
    if (op == OOCONSTI) return name + "|" + i + " //i= " + i;
    if (op == OOCONSTF || op == OOCONSTD) {
        // Both the operand and the remark show the truncated value, so 2.9 is listed as 2 twice.
        const std::string t = int_to_text(truncate_to_int(op == OOCONSTF ? instr.f : instr.d));
        return name + "|" + t + (op == OOCONSTF ? " //f= " : " //d= ") + t;
    }
    // The text is set off between bars, so that even an empty one is visible.
    if (op == 90 || op == 98 || op == 131 || in(op, 140, 143) || op == 184) {
        return name + " // (unexpected) - |s=" + instr.text + "|";
    }
    return name;
}
