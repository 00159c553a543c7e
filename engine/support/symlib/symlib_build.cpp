// Building and querying symbol tables: the insertion family, deletion, the list queries and the
// test for objects with infinitely many values.
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "symlib.h"
#include "symlib_internal.h"

using namespace symlib_detail;

namespace {

// Rules out 0 explicitly and leaves the rest to symlib_mode_is_valid.
bool is_single_mode(int mode) { return mode != 0 && symlib_mode_is_valid(mode); }

// Steps 3 and 4 of every insertion: an existing name gives null, else the new object.
symlib_object* create(symlib_symtab* t, const char* name, const char* shortname) {
  // Callers pass this null on: a taken name is an ordinary result for them, not an error.
  if (symlib_symtab_lookup(t, name)) return nullptr;
  return symlib_object_alloc_and_initialize(t, name, shortname);
}

// Serves the types that need nothing beyond class and type code. It ends with
// symlib_object_recursive_ref, the counterpart of the symlib_object_recursive_deref in
// symlib_symtab_delete. A caller with further fields sets them on the returned object.
symlib_object* insert_plain_type(symlib_symtab* t, const char* name, const char* shortname,
                                 int type, const char* op) {
  if (!t || !name) symlib_error_arguments("(%s)", op);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
  o->type = type;
  symlib_object_recursive_ref(o);
  return o;
}

// Bounds 7 and 0 give DOWNTO, 0 and 7 give TO, and equal bounds such as 3 and 3 count as TO. The
// binary reader derives the direction by the same rule.
int direction_of(int left, int right) {
  return left > right ? SYMLIB_DIRECTION_DOWNTO : SYMLIB_DIRECTION_TO;
}

// Words that the messages of one kind of typed insertion use.
struct SubtypeWords {
  // The function name without parentheses. The two texts below are whole printf formats that
  // receive op, the element's name and the new name in that order, so a new one needs exactly
  // these three %s.
  const char* op;
  const char* foreign;  // element of another table: (element name, new name)
  const char* illegal;  // element neither type definition nor type reference
};

// Does the common part of arrays, queues and components but leaves out
// symlib_object_recursive_ref. Each caller makes that call itself, the array after its bounds are
// set.
symlib_object* insert_with_subtype(symlib_symtab* t, const char* name, const char* shortname,
                                   symlib_object* sub, int type, const SubtypeWords& w) {
  if (!t || !name || !sub) symlib_error_arguments("(%s)", w.op);
  // The name is looked up before the element is checked, so a taken name gives null even if the
  // element would have been refused.
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
  o->type = type;
  // Links may only join objects of one table.
  if (sub->symtab != t)
    symlib_error(SYMLIB_ERR_USAGE, w.foreign, w.op, text_or_empty(sub->name), name);
  if (!is_type(sub)) symlib_error(SYMLIB_ERR_USAGE, w.illegal, w.op, text_or_empty(sub->name), name);
  o->type_reference = sub;
  return o;
}

// Links the components of a record, union or function.
void link_aggregate(symlib_symtab* t, symlib_object* o, symlib_object* const* comps,
                    const char* op, const char* word, const char* type_words) {
  // The length is taken from the terminating null of the list. For a function the list may be
  // empty or missing, since insert_aggregate requires a component only from records and unions.
  int n = null_terminated_length(reinterpret_cast<void* const*>(comps));
  // One zeroed entry more than needed, so the array is null-terminated even while it is being
  // filled.
  o->components =
      static_cast<symlib_object**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(symlib_object*)));
  o->components_count = n;
  o->components_capacity = n;
  for (int i = 0; i < n; ++i) {
    symlib_object* c = comps[i];
    o->components[i] = c;
    if (c->symtab != t)
      symlib_error(SYMLIB_ERR_USAGE,
                   "(%s):\ncomponent \"%s\" of %s \"%s\"\ndoes not belong to argument symtab", op,
                   text_or_empty(c->name), word, o->name);
    // instantiating_object names the owner, and a component can have just one. The same component
    // listed twice is caught too: the first round sets its owner and the second finds it.
    if (c->instantiating_object)
      symlib_error(SYMLIB_ERR_USAGE, "(%s):\nattempt to reference component \"%s\"\ntwice (1. \"%s\", 2. \"%s\")",
                   op, text_or_empty(c->name), o->name,
                   text_or_empty(c->instantiating_object->name));
    // Only objects made as components are accepted. To put an integer type into a record, it must
    // first be wrapped with symlib_symtab_insert_type_component.
    if (c->obj_class != SYMLIB_CLASS_TYPE_DEFINITION || c->type != SYMLIB_TYPE_COMPONENT)
      symlib_error(SYMLIB_ERR_USAGE, "(%s):\nillegal component \"%s\" for\n%s (for \"%s\")", op,
                   text_or_empty(c->name), type_words, o->name);
    c->instantiating_object = o;
  }
}

// Shared by records, unions and functions, which differ in class, type code and the words of their
// messages.
symlib_object* insert_aggregate(symlib_symtab* t, const char* name, const char* shortname,
                                symlib_object* const* comps, int obj_class, int type,
                                const char* op, const char* word, const char* type_words) {
  if (!t || !name) symlib_error_arguments("(%s)", op);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  o->obj_class = obj_class;
  o->type = type;
  // A function without parameters is legal, a record or union without components is not. The test
  // comes after the name lookup, so a taken name returns null first.
  if (obj_class != SYMLIB_CLASS_FUNC_DEFINITION && (!comps || !comps[0]))
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nat least one component is required\nfor %s-type \"%s\"",
                 op, word, name);
  link_aggregate(t, o, comps, op, word, type_words);
  // Comes after the linking, when the components are in place.
  symlib_object_recursive_ref(o);
  return o;
}

// Works for both public variable functions. The object exists before its values are checked, and
// each value is stored only after its own check.
symlib_object* insert_variable(symlib_symtab* t, const char* name, const char* shortname, int kind,
                               int mode, symlib_object* type, const char* initexpr, int speed,
                               const char* op) {
  if (!t || !name || !type) symlib_error_arguments("(%s)", op);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  // The messages below carry this name even if the call came through symlib_symtab_insert_object;
  // op is used for missing arguments alone.
  static const char* pre = "(symlib_symtab_insert_variable):\n";
  o->obj_class = SYMLIB_CLASS_VAR_DEFINITION;
  // Exactly one of the four kinds must be given; combined flags are refused here, although queries
  // accept them as masks.
  if (kind != SYMLIB_OBJECT_DATA && kind != SYMLIB_OBJECT_EVENT &&
      kind != SYMLIB_OBJECT_CONDITION && kind != SYMLIB_OBJECT_TIMER)
    symlib_error(SYMLIB_ERR_USAGE,
                 "%sillegal value for member 'object' (%d)\nwhile trying to insert object \"%s\"",
                 pre, kind, name);
  o->object = kind;
  // A variable has one mode, so 0 and combined flags are refused.
  if (!is_single_mode(mode))
    symlib_error(SYMLIB_ERR_USAGE,
                 "%sillegal value for member 'mode' (%d)\nwhile trying to insert object \"%s\"",
                 pre, mode, name);
  o->mode = mode;
  if (type->symtab != t)
    symlib_error(SYMLIB_ERR_USAGE, "%stype \"%s\" of object \"%s\"\ndoes not belong to argument symtab",
                 pre, text_or_empty(type->name), name);
  // The type may be a definition or a reference to one, but not another variable or a function.
  if (!is_type(type))
    symlib_error(SYMLIB_ERR_USAGE, "%sillegal type \"%s\" (Class %d; %s)\nfor variable \"%s\"", pre,
                 text_or_empty(type->name), type->obj_class, class_name_NC(type->obj_class), name);
  // The object gets its own copy, so the caller keeps its text.
  o->initexpr = xstrdup(initexpr);
  // Fast or slow is mandatory here. The binary format also knows "no speed", which variables made
  // through extracts can have.
  if (speed != SYMLIB_EVENT_FAST && speed != SYMLIB_EVENT_SLOW)
    symlib_error(SYMLIB_ERR_USAGE,
                 "%sillegal value for member 'speed' (%d)\nwhile trying to to insert object \"%s\"",
                 pre, speed, name);
  o->event_speed = speed;
  o->type_reference = type;
  symlib_object_recursive_ref(o);
  return o;
}

}  // namespace

// ---- Insertion family -------------------------------------------------------------------------

symlib_object* symlib_symtab_insert_type_integer(symlib_symtab* t, const char* name,
                                                 const char* shortname, int lower, int upper) {
  static const char* op = "symlib_symtab_insert_type_integer";
  if (!t || !name) symlib_error_arguments("(%s)", op);
  // A range needs at least two values: 0 to 1 is accepted, 5 to 5 is not. Both range tests run
  // before the name lookup, so bad bounds are an error even if the name is already taken.
  if (upper == lower)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nillegal-integer range (%d, %d).\nnorm of %d-%d is 0", op,
                 lower, upper, lower, upper);
  if (upper < lower)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nupper-bound (%d) illegally lower than lower-bound (%d)",
                 op, upper, lower);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
  o->type = SYMLIB_TYPE_INTEGER;
  o->integer_lower_bound = lower;
  o->integer_upper_bound = upper;
  symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_unbounded_integer(symlib_symtab* t, const char* name,
                                                           const char* shortname) {
  return insert_plain_type(t, name, shortname, SYMLIB_TYPE_UNBOUNDED_INTEGER,
                           "symlib_symtab_insert_type_unbounded_integer");
}

symlib_object* symlib_symtab_insert_type_real(symlib_symtab* t, const char* name,
                                              const char* shortname) {
  return insert_plain_type(t, name, shortname, SYMLIB_TYPE_REAL, "symlib_symtab_insert_type_real");
}

symlib_object* symlib_symtab_insert_type_string(symlib_symtab* t, const char* name,
                                                const char* shortname, int length) {
  static const char* op = "symlib_symtab_insert_type_string";
  if (!t || !name) symlib_error_arguments("(%s)", op);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  // Unlike the integer bounds, the length is checked after the lookup: with a taken name, a length
  // of 0 goes unreported and the result is null.
  if (length < 1) symlib_error_arguments("(%s)", op);
  o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
  o->type = SYMLIB_TYPE_STRING;
  o->string_length = length;
  symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_unbounded_string(symlib_symtab* t, const char* name,
                                                          const char* shortname) {
  return insert_plain_type(t, name, shortname, SYMLIB_TYPE_UNBOUNDED_STRING,
                           "symlib_symtab_insert_type_unbounded_string");
}

symlib_object* symlib_symtab_insert_type_bit_array(symlib_symtab* t, const char* name,
                                                   const char* shortname, int left, int right) {
  symlib_object* o = insert_plain_type(t, name, shortname, SYMLIB_TYPE_BIT_ARRAY,
                                       "symlib_symtab_insert_type_bit_array");
  // Null means that the name was taken, so there is nothing to complete. The bounds may be given
  // in either order; 7 and 0 describe a descending array.
  if (o) {
    o->array_left_bound = left;
    o->array_right_bound = right;
    o->array_direction = direction_of(left, right);
  }
  return o;
}

symlib_object* symlib_symtab_insert_type_unbounded_bit_array(symlib_symtab* t, const char* name,
                                                             const char* shortname) {
  return insert_plain_type(t, name, shortname, SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY,
                           "symlib_symtab_insert_type_unbounded_bit_array");
}

symlib_object* symlib_symtab_insert_type_condition(symlib_symtab* t, const char* name,
                                                   const char* shortname) {
  return insert_plain_type(t, name, shortname, SYMLIB_TYPE_CONDITION,
                           "symlib_symtab_insert_type_condition");
}

symlib_object* symlib_symtab_insert_type_array(symlib_symtab* t, const char* name,
                                               const char* shortname, symlib_object* element,
                                               int left, int right) {
  static const SubtypeWords w{
      "symlib_symtab_insert_type_array",
      "(%s):\ncomponent-type \"%s\" of array \"%s\"\ndoes not belong to argument symtab",
      "(%s):\nillegal subtype \"%s\" for\nan array-type (for \"%s\")"};
  symlib_object* o = insert_with_subtype(t, name, shortname, element, SYMLIB_TYPE_ARRAY, w);
  if (!o) return nullptr;
  // The bounds are filled in before the reference call, so the object is complete by then. They
  // are not checked against each other, as both directions are legal.
  o->array_left_bound = left;
  o->array_right_bound = right;
  o->array_direction = direction_of(left, right);
  symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_unbounded_array(symlib_symtab* t, const char* name,
                                                         const char* shortname,
                                                         symlib_object* element) {
  static const SubtypeWords w{
      "symlib_symtab_insert_type_unbounded_array",
      "(%s):\ncomponent-type \"%s\" of array \"%s\"\ndoes not belong to argument symtab",
      "(%s):\nillegal subtype \"%s\" for\nan array-type (for \"%s\")"};
  symlib_object* o =
      insert_with_subtype(t, name, shortname, element, SYMLIB_TYPE_UNBOUNDED_ARRAY, w);
  // A null result is passed on without a reference call, which leaves the existing object of that
  // name and its count untouched.
  if (o) symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_queue(symlib_symtab* t, const char* name,
                                               const char* shortname, symlib_object* element) {
  static const SubtypeWords w{
      "symlib_symtab_insert_type_queue",
      "(%s):\nsub-type \"%s\" of queue \"%s\"\ndoes not belong to argument symtab",
      "(%s):\nillegal sub-type \"%s\" for\nan queue-type (for \"%s\")"};
  symlib_object* o = insert_with_subtype(t, name, shortname, element, SYMLIB_TYPE_QUEUE, w);
  if (o) symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_component(symlib_symtab* t, const char* name,
                                                   const char* shortname, symlib_object* type) {
  static const SubtypeWords w{
      "symlib_symtab_insert_type_component",
      "(%s):\ncomponent-type \"%s\" of component \"%s\"\ndoes not belong to argument symtab",
      "(%s):\nillegal subtype \"%s\" for\nan component-type (for \"%s\")"};
  // The result has no owner yet. It gets one when a record, union or function that lists it is
  // inserted.
  symlib_object* o = insert_with_subtype(t, name, shortname, type, SYMLIB_TYPE_COMPONENT, w);
  if (o) symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_type_record(symlib_symtab* t, const char* name,
                                                const char* shortname,
                                                symlib_object* const* components) {
  return insert_aggregate(t, name, shortname, components, SYMLIB_CLASS_TYPE_DEFINITION,
                          SYMLIB_TYPE_RECORD, "symlib_symtab_insert_type_record", "record",
                          "an record-type");
}

symlib_object* symlib_symtab_insert_type_union(symlib_symtab* t, const char* name,
                                               const char* shortname,
                                               symlib_object* const* components) {
  return insert_aggregate(t, name, shortname, components, SYMLIB_CLASS_TYPE_DEFINITION,
                          SYMLIB_TYPE_UNION, "symlib_symtab_insert_type_union", "union",
                          "an union-type");
}

symlib_object* symlib_symtab_insert_function(symlib_symtab* t, const char* name,
                                             const char* shortname,
                                             symlib_object* const* parameters) {
  // Parameters are component objects, just like the fields of a record. A function has no type
  // code of its own, hence SYMLIB_TYPE_NONE.
  return insert_aggregate(t, name, shortname, parameters, SYMLIB_CLASS_FUNC_DEFINITION,
                          SYMLIB_TYPE_NONE, "symlib_symtab_insert_function", "function",
                          "a function");
}

symlib_object* symlib_symtab_insert_type_enum(symlib_symtab* t, const char* name,
                                              const char* shortname, const char* const* names,
                                              const char* const* shortnames) {
  static const char* op = "symlib_symtab_insert_type_enum";
  // Both lists are required. Only names is searched for its terminating null, so shortnames must
  // have at least as many entries.
  if (!t || !name || !names || !shortnames) symlib_error_arguments("(%s)", op);
  // A taken name for the enumeration itself gives null, whereas a taken element name further down
  // is an error.
  if (symlib_symtab_lookup(t, name)) return nullptr;
  int n = 0;
  while (names[n]) ++n;
  // One element is not enough, in line with the integer ranges, which need two values as well.
  if (n < 2)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nat least two components are required\nfor enum-type \"%s\"",
                 op, name);
  // Keeps the elements until the enumeration that will own them has been created.
  std::vector<symlib_object*> elements;
  for (int i = 0; i < n; ++i) {
    // An element named like its enumeration would take the enumeration's name in the index.
    if (symlib_symtab_lookup(t, names[i]) || strcmp(names[i], name) == 0)
      symlib_error(SYMLIB_ERR_LOOKUP, "(%s):\nenum-component's name \"%s\" already defined\nin symtab",
                   op, names[i]);
    symlib_object* e =
        symlib_object_alloc_and_initialize(t, names[i], shortnames[i]);
    // This class sets elements apart: they are not dumped as records, not counted as external
    // entries and cannot be deleted singly.
    e->obj_class = SYMLIB_CLASS_ENUM_COMPONENT;
    elements.push_back(e);
  }
  symlib_object* o = symlib_object_alloc_and_initialize(t, name, shortname);
  o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
  o->type = SYMLIB_TYPE_ENUM;
  o->components =
      static_cast<symlib_object**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(symlib_object*)));
  o->components_count = n;
  o->components_capacity = n;
  for (int i = 0; i < n; ++i) {
    o->components[i] = elements[i];
    elements[i]->instantiating_object = o;
    // The element points back to its enumeration, which in turn lists the element. That makes a
    // cycle, so a walk over the links must leave out one of the two directions;
    // collect_in_dependency_order ignores the type reference of elements.
    elements[i]->type_reference = o;
  }
  symlib_object_recursive_ref(o);
  return o;
}

// The new object's class follows from its target: types and type references give a type reference,
// variables and variable references give a variable reference. References can thus point to other
// references. Functions and enumeration elements are not accepted.
symlib_object* symlib_symtab_insert_reference(symlib_symtab* t, const char* name,
                                              const char* shortname, symlib_object* target) {
  static const char* op = "symlib_symtab_insert_reference";
  if (!t || !name || !target) symlib_error_arguments("(%s)", op);
  symlib_object* o = create(t, name, shortname);
  if (!o) return nullptr;
  if (target->symtab != t)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(%s):\nreferenced object \"%s\" of reference \"%s\"\ndoes not belong to argument symtab",
                 op, text_or_empty(target->name), name);
  if (is_type(target))
    o->obj_class = SYMLIB_CLASS_TYPE_REFERENCE;
  else if (target->obj_class == SYMLIB_CLASS_VAR_DEFINITION ||
           target->obj_class == SYMLIB_CLASS_VAR_REFERENCE)
    o->obj_class = SYMLIB_CLASS_VAR_REFERENCE;
  else
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nillegall referenced object \"%s\" for\nreference \"%s\"",
                 op, text_or_empty(target->name), name);
  // Set only after the target has passed its checks, and before the reference call that follows.
  o->type_reference = target;
  symlib_object_recursive_ref(o);
  return o;
}

symlib_object* symlib_symtab_insert_variable(symlib_symtab* t, const char* name,
                                             const char* shortname, int kind, int mode,
                                             symlib_object* type, const char* initexpr,
                                             int speed) {
  // Does the same as symlib_symtab_insert_object; the two differ in the name reported for missing
  // arguments.
  return insert_variable(t, name, shortname, kind, mode, type, initexpr, speed,
                         "symlib_symtab_insert_variable");
}

symlib_object* symlib_symtab_insert_object(symlib_symtab* t, const char* name,
                                           const char* shortname, int kind, int mode,
                                           symlib_object* type, const char* initexpr, int speed) {
  return insert_variable(t, name, shortname, kind, mode, type, initexpr, speed,
                         "symlib_symtab_insert_object");
}

// ---- Deletion ---------------------------------------------------------------------------------

namespace {

void unindex(symlib_symtab* t, symlib_object* o) {
  // Objects that never entered the index (an element whose name was taken) have nothing to remove.
  if (o->hash_value < 0 || o->bucket_index < 0) return;
  symlib_hash_table_delete_item_by_hash_value_and_index(t->hash_table, o, o->hash_value,
                                                        o->bucket_index);
  // With both values at -1, a second call for the same object returns at the test above.
  o->hash_value = -1;
  o->bucket_index = -1;
}

}  // namespace

// Returns 1 if the object was removed and 0 if something else still refers to it. Breaking a
// precondition is an error, not a return value.
int symlib_symtab_delete(symlib_symtab* t, symlib_object* o) {
  static const char* op = "symlib_symtab_delete";
  if (!t || !o) symlib_error_arguments("(%s)", op);
  // Elements come and go with their enumeration, so one alone cannot be taken out.
  if (o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(%s):\nillegal attempt to delete enum-element\n(\"%s\", CLASS_ENUM_COMPONENT)", op,
                 text_or_empty(o->name));
  if (o->symtab != t)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(%s):\nobject \"%s\" to be deleted\nbelongs to different symtab than argument symtab\n",
                 op, text_or_empty(o->name));
  if (o->ref_count <= 0)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nattempt to delete object with ref-count %d (\"%s\")", op,
                 o->ref_count, text_or_empty(o->name));
  // A count above 1 means that there are other users, and nothing has been changed yet. With a
  // count of 2, the call returns 0 and the object stays as it was.
  if (o->ref_count > 1) return 0;
  symlib_object_recursive_deref(o);
  // The count was exactly 1 before the release, so any other result than 0 shows that the counts
  // do not match the links.
  if (o->ref_count != 0)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nillegal ref-count (%d) for de-referenced-Object \"%s\"", op,
                 o->ref_count, text_or_empty(o->name));
  bool is_enum = o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && o->type == SYMLIB_TYPE_ENUM;
  if (o->components)
    for (int i = 0; i < o->components_count && o->components[i]; ++i) {
      symlib_object* c = o->components[i];
      // Parts of a deleted record, union or function lose their owner, which allows link_aggregate
      // to accept them in another one.
      c->instantiating_object = nullptr;
      if (is_enum) {
        // Elements are expected to have no users of their own; a count other than 0 is reported
        // instead of being dropped silently.
        if (c->ref_count != 0)
          symlib_error(SYMLIB_ERR_USAGE, "(%s):\nenum-component \"%s\" has\nillegal ref_count %d != 0",
                       op, text_or_empty(c->name), c->ref_count);
        // Only elements leave the index together with their owner. Components of records, unions
        // and functions keep their names and have to be deleted by calls of their own.
        unindex(t, c);
      }
    }
  // Takes the object out of the name index. Loops over t->objects must still test ref_count, as
  // the queries below do, because a deleted object has a count of 0.
  unindex(t, o);
  release_object_client_words(o);
  return 1;
}

// ---- Queries ----------------------------------------------------------------------------------

namespace symlib_detail {

// Resets both marks on every object of the table, deleted ones included, so that the next walk
// does not mistake old marks for its own.
void clear_marks(symlib_symtab* t) {
  for (int i = 0; i < t->count; ++i) {
    t->objects[i]->walk_mark = 0;
    t->objects[i]->walk_seen_ = 0;
  }
}

}  // namespace symlib_detail

namespace {

// Dependency order: for each live, unmarked object in table order, its type reference (not for
// enumeration elements), then its components, then itself when it matches. A matching object is
// marked when listed. An object whose walk has finished is not walked again: every matching
// object below it is marked by then, so a second walk would list nothing.
template <class Match>
symlib_object** collect_in_dependency_order(symlib_symtab* t, Match match) {
  ObjectList list;
  // Remembers each visited object so that its marks can be reset at the end.
  std::vector<symlib_object*> touched;
  auto children = [](symlib_object* o, std::vector<symlib_object*>& out) {
    // The type reference of an element leads back to its enumeration; following it would send the
    // walk round in a circle.
    if (o->obj_class != SYMLIB_CLASS_ENUM_COMPONENT && o->type_reference)
      out.push_back(o->type_reference);
    if (o->components)
      for (int i = 0; i < o->components_count && o->components[i]; ++i)
        out.push_back(o->components[i]);
  };
  auto enter = [](symlib_object* o) { return !o->walk_mark && !o->walk_seen_; };
  // Called once the objects below have been handled, so what an object refers to is listed before
  // it. For an array of an integer type, the integer comes first. If only arrays are wanted, the
  // integer is still walked and marked as seen, but not listed.
  auto visit = [&](symlib_object* o) {
    o->walk_seen_ = 1;
    touched.push_back(o);
    if (match(o)) {
      o->walk_mark = 1;
      list.push(o);
    }
  };
  for (int i = 0; i < t->count; ++i) {
    symlib_object* o = t->objects[i];
    // The count is tested for starting objects only; objects reached through links are taken as
    // they are.
    if (o->ref_count > 0 && !o->walk_mark) post_order(o, children, enter, visit);
  }
  for (symlib_object* o : touched) o->walk_mark = o->walk_seen_ = 0;
  clear_marks(t);
  // The result is a null-terminated array that the caller frees; the objects in it still belong to
  // the table.
  return list.release_array();
}

template <class Keep>
symlib_object** variables_where(symlib_symtab* t, int kinds, int modes, int speeds, Keep keep) {
  // The result keeps table order, since variables do not have to be listed after what they refer
  // to.
  ObjectList list;
  for (int i = 0; i < t->count; ++i) {
    symlib_object* o = t->objects[i];
    // The three masks work alike: one common bit is enough. A variable without a speed has
    // event_speed 0 and so matches no speed mask, since 0 & 3 is 0. The keep test comes last, so a
    // costly one runs only for variables that pass the masks.
    if (o->ref_count > 0 && o->obj_class == SYMLIB_CLASS_VAR_DEFINITION && (o->object & kinds) &&
        (o->mode & modes) && (o->event_speed & speeds) && keep(o))
      list.push(o);
  }
  return list.release_array();
}

symlib_object** infinite_variables(symlib_symtab* t, int mode, const char* op) {
  checked_table(t, op);
  // 15 covers the four kinds (bits 0 to 3) and 3 covers both fast and slow, so only the mode and
  // the infinity test narrow the result.
  return variables_where(t, 15, mode, 3,
                         [](symlib_object* o) { return symlib_object_is_infinite(o) != 0; });
}

}  // namespace

symlib_object** symlib_symtab_variables_get(symlib_symtab* t, int kinds, int modes, int speeds) {
  checked_table(t, "symlib_symtab_variables_get");
  // No extra condition applies here; the masks alone decide.
  return variables_where(t, kinds, modes, speeds, [](symlib_object*) { return true; });
}

symlib_object** symlib_symtab_variables_get_by_prefix(symlib_symtab* t, const char* prefix) {
  if (!t || !prefix) symlib_error_arguments("(symlib_symtab_variables_get_by_prefix)");
  std::size_t n = strlen(prefix);
  // 2047 has bits 0 to 10 set, the range of modes that the binary reader accepts. An empty prefix
  // compares 0 characters and therefore matches each variable that has a speed.
  return variables_where(t, 15, 2047, 3,
                         [&](symlib_object* o) { return strncmp(o->name, prefix, n) == 0; });
}

// Goes through the table directly and keeps its order; deleted functions are passed over.
symlib_object** symlib_symtab_functions_get(symlib_symtab* t) {
  checked_table(t, "symlib_symtab_functions_get");
  ObjectList list;
  for (int i = 0; i < t->count; ++i) {
    symlib_object* o = t->objects[i];
    if (o->ref_count > 0 && o->obj_class == SYMLIB_CLASS_FUNC_DEFINITION) list.push(o);
  }
  return list.release_array();
}

symlib_object** symlib_symtab_types_get(symlib_symtab* t, int types) {
  checked_table(t, "symlib_symtab_types_get");
  return collect_in_dependency_order(t, [types](symlib_object* o) {
    // Tests the object's own class, so a reference to a matching type is not listed, only the type
    // itself.
    return o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && (o->type & types) != 0;
  });
}

symlib_object** symlib_symtab_references_get(symlib_symtab* t, int classes) {
  checked_table(t, "symlib_symtab_references_get");
  // Other class bits are dropped, so the result holds nothing but references. If neither of the
  // two bits is given, the mask is 0 and the list is empty.
  int mask = classes & (SYMLIB_CLASS_TYPE_REFERENCE | SYMLIB_CLASS_VAR_REFERENCE);
  return collect_in_dependency_order(t,
                                     [mask](symlib_object* o) { return (o->obj_class & mask) != 0; });
}

symlib_object** symlib_symtab_references_get_reversed(symlib_symtab* t, int classes) {
  checked_table(t, "symlib_symtab_references_get_reversed");
  symlib_object** list = symlib_symtab_references_get(t, classes);
  int n = null_terminated_length(reinterpret_cast<void* const*>(list));
  // Swaps in place from both ends towards the middle. References then come before those they point
  // to, the order needed when users must be handled first.
  for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(list[i], list[j]);
  return list;
}

symlib_object** symlib_symtab_infinite_types_get(symlib_symtab* t) {
  checked_table(t, "symlib_symtab_infinite_types_get");
  return collect_in_dependency_order(t, [](symlib_object* o) {
    // The class is tested first because symlib_object_is_infinite raises an error for functions
    // and enumeration elements, which the walk also reaches.
    return o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && symlib_object_is_infinite(o) != 0;
  });
}

symlib_object** symlib_symtab_infinite_inputs_get(symlib_symtab* t) {
  // The wrappers from here on differ only in the mode they ask for. INOUT and INOUT_LOCAL
  // variables do not appear in this list, as each variable carries a single mode.
  return infinite_variables(t, SYMLIB_MODE_INPUT, "symlib_symtab_infinite_inputs_get");
}
symlib_object** symlib_symtab_infinite_outputs_get(symlib_symtab* t) {
  return infinite_variables(t, SYMLIB_MODE_OUTPUT, "symlib_symtab_infinite_outputs_get");
}
symlib_object** symlib_symtab_infinite_output_locals_get(symlib_symtab* t) {
  return infinite_variables(t, SYMLIB_MODE_OUTPUT_LOCAL, "symlib_symtab_infinite_output_locals_get");
}
symlib_object** symlib_symtab_infinite_inouts_get(symlib_symtab* t) {
  return infinite_variables(t, SYMLIB_MODE_INOUT, "symlib_symtab_infinite_inouts_get");
}
symlib_object** symlib_symtab_infinite_inout_locals_get(symlib_symtab* t) {
  return infinite_variables(t, SYMLIB_MODE_INOUT_LOCAL, "symlib_symtab_infinite_inout_locals_get");
}
symlib_object** symlib_symtab_infinite_locals_get(symlib_symtab* t) {
  return infinite_variables(t, SYMLIB_MODE_LOCAL, "symlib_symtab_infinite_locals_get");
}

int symlib_symtab_contains_infinite_objects(symlib_symtab* t) {
  checked_table(t, "symlib_symtab_contains_infinite_objects");
  // Looking at types is enough: a variable can be infinite only through its type, which must
  // belong to the same table. An infinite type that no variable uses counts too.
  symlib_object** list = symlib_symtab_infinite_types_get(t);
  int result = list[0] ? 1 : 0;
  // Frees the array alone; the types stay in the table.
  free(list);
  return result;
}

int symlib_symtab_external_entries_count_get(symlib_symtab* t) {
  checked_table(t, "symlib_symtab_external_entries_count_get");
  int n = 0;
  // Applies the same test as the loop in symlib_symtab_dump_binary, so elements are not counted
  // apart from their enumeration.
  for (int i = 0; i < t->count; ++i)
    if (t->objects[i]->ref_count != 0 && t->objects[i]->obj_class != SYMLIB_CLASS_ENUM_COMPONENT)
      ++n;
  return n;
}

// ---- Infinite objects -------------------------------------------------------------------------

int symlib_object_is_infinite(symlib_object* start) {
  static const char* op = "symlib_object_is_infinite";
  if (!start) symlib_error_arguments("(%s)", op);
  // Depth-first over the objects that decide the answer; each object is looked at once.
  std::vector<symlib_object*> pending{start};
  // Keeps types that several components share from being examined again and stops the loop if
  // links form a circle.
  std::unordered_set<symlib_object*> seen;
  while (!pending.empty()) {
    symlib_object* o = pending.back();
    pending.pop_back();
    // Catches a missing type reference, which is pushed below without a test.
    if (!o) symlib_error_arguments("(%s)", op);
    o = symlib_object_deref(o);
    // The object is recorded after its references have been followed, so two references to one
    // type count as the same object.
    if (!seen.insert(o).second) continue;
    if (o->obj_class == SYMLIB_CLASS_VAR_DEFINITION) {
      // A variable is as infinite as its type, so the question moves on to that type.
      pending.push_back(o->type_reference);
      continue;
    }
    if (o->obj_class == SYMLIB_CLASS_FUNC_DEFINITION)
      symlib_error(SYMLIB_ERR_USAGE, "(%s):\nArgument-Object's \"%s\" of class FUNC_DEF. not supported yet.",
                   op, text_or_empty(o->name));
    if (o->obj_class != SYMLIB_CLASS_TYPE_DEFINITION)
      symlib_error(SYMLIB_ERR_USAGE, "(%s):\nunexpected argument-object", op);
    switch (o->type) {
      case SYMLIB_TYPE_INTEGER:
      case SYMLIB_TYPE_STRING:
      case SYMLIB_TYPE_BIT:
      case SYMLIB_TYPE_BIT_ARRAY:
      case SYMLIB_TYPE_CONDITION:
      case SYMLIB_TYPE_ENUM:
        // A finite type settles nothing for the whole; the remaining pending objects still have to
        // be looked at.
        break;
      case SYMLIB_TYPE_UNBOUNDED_INTEGER:
      case SYMLIB_TYPE_REAL:
      case SYMLIB_TYPE_UNBOUNDED_STRING:
      case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY:
      case SYMLIB_TYPE_UNBOUNDED_ARRAY:
      case SYMLIB_TYPE_QUEUE:
        // One infinite part makes the whole infinite, so the search can stop. For a record with an
        // integer and a real component, the integer adds nothing and the real ends it here.
        return 1;
      case SYMLIB_TYPE_COMPONENT:
      case SYMLIB_TYPE_ARRAY:
        // The number of elements is fixed, so an array is infinite exactly when its element type
        // is.
        pending.push_back(o->type_reference);
        break;
      case SYMLIB_TYPE_RECORD:
      case SYMLIB_TYPE_UNION:
        // Pushed from last to first, so the first component is taken off the stack first and
        // components are examined in their declared order.
        if (o->components)
          for (int i = o->components_count - 1; i >= 0; --i)
            if (o->components[i]) pending.push_back(o->components[i]);
        break;
      default:
        symlib_error(SYMLIB_ERR_USAGE, "symlib_object_is_infinite\nunknown Type %d for object \"%s\"",
                     o->type, text_or_empty(o->name));
    }
  }
  // Nothing is pending any more and no infinite part was found.
  return 0;
}

// Judges the outermost type only and does not look inside records, unions and arrays. For an array
// 0 to 7 of reals it returns 0, while symlib_object_is_infinite returns 1. Variables are refused
// here instead of being followed to their type.
int symlib_type_object_is_infinite(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_type_object_is_infinite)");
  // Another round takes place only for a component, which is replaced by its type; the other cases
  // return or report an error.
  for (;;) {
    symlib_object* d = symlib_object_deref(o);
    // Tests the object behind the references, but the message names the one that was passed in or
    // reached through a component.
    if (d->obj_class != SYMLIB_CLASS_TYPE_DEFINITION)
      symlib_error_arguments("(symlib_object_is_infinite):\npassed argument \"%s\" is not of class %s or %s\n",
                             text_or_empty(o->name), "SYMLIB_CLASS_TYPE_DEFINITION",
                             "SYMLIB_CLASS_TYPE_REFERENCE");
    switch (d->type) {
      case SYMLIB_TYPE_INTEGER:
      case SYMLIB_TYPE_STRING:
      case SYMLIB_TYPE_BIT:
      case SYMLIB_TYPE_BIT_ARRAY:
      case SYMLIB_TYPE_CONDITION:
      case SYMLIB_TYPE_ENUM:
      case SYMLIB_TYPE_RECORD:
      case SYMLIB_TYPE_UNION:
      case SYMLIB_TYPE_ARRAY:
        return 0;
      case SYMLIB_TYPE_UNBOUNDED_INTEGER:
      case SYMLIB_TYPE_REAL:
      case SYMLIB_TYPE_UNBOUNDED_STRING:
      case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY:
      case SYMLIB_TYPE_UNBOUNDED_ARRAY:
      case SYMLIB_TYPE_QUEUE:
        return 1;
      case SYMLIB_TYPE_COMPONENT:
        // Checked before the next round, which would otherwise start from a null object.
        if (!d->type_reference) symlib_error_arguments("(symlib_type_object_is_infinite)");
        o = d->type_reference;
        break;
      default:
        symlib_error(SYMLIB_ERR_USAGE,
                     "symlib_type_object_is_infinite\nunknown Type %d for object \"%s\"", d->type,
                     text_or_empty(d->name));
    }
  }
}
