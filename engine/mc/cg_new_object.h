/* Object creation in the guarded-command program: an object is one of a bounded number of fixed
 * addresses of its class ("adrc$<class>$<i>"), and creating one takes the next free address,
 * records the object's real class in its component cg_realtype and creates its base-class parts,
 * linked both ways. The bound of a class comes from mc_class_object_counts; a class without one
 * gets TOPADR.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cg_program_writer.h"

// Label numbers drawn by creations so far (OONEWLABEL_<n> labels are unique in the file).
extern std::int32_t cg_object_label_counter;

// Writes the creation of an object of class cls inside enclosing (0 none) with the real class, for
// the OONEW instruction instr in the expansion with function index fi; returns the address name.
// A virtual base part writes nothing; owner is the derived object's address name (empty: none).
std::string cg_write_new_object(CGOutput& out, std::int32_t fi, std::string_view indent, std::int32_t enclosing,
                                std::int32_t cls, std::int64_t& line, std::int32_t realClass, bool virtualBase,
                                const std::string& owner, const OOVMSourceInstruction* instr);
