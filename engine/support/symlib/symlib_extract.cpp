// Object extracts (flat descriptions of objects with names in place of references), their
// consistency checks and insertion, and copies of whole tables.
#include <cstdlib>
#include <cstring>

#include "symlib.h"
#include "symlib_internal.h"

using namespace symlib_detail;

namespace {

// Record and union members and function parameters share one representation: a type definition
// whose type is SYMLIB_TYPE_COMPONENT. The class is tested as well as the type because the type
// field is only taken over from an extract for type definitions.
bool is_component_type(const symlib_object* o) {
  return o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && o->type == SYMLIB_TYPE_COMPONENT;
}

const char* nm(const symlib_object* o) { return text_or_empty(o->name); }

// Count of entries before the null entry, at most limit (so a wrong count never over-reads).
int names_before_null(char* const* names, int limit) {
  // A null array gives 0, and so does a zero or negative limit. With {"a", "b", null} and limit 5
  // the loop stops at index 2 and returns 2; with limit 1 it returns 1 without looking at the
  // second entry.
  int n = 0;
  if (names)
    while (n < limit && names[n]) ++n;
  return n;
}

// Expects a non-null name that is still free in t, which symlib_object_extract_type_check has
// tested before the call. It only reads t and e, and each type has its own rule for which of
// components and referenced must be set and which must be null. Objects named by the extract must
// already be in t, so types have to be inserted from the bottom up: element types first, then
// components, then the aggregate.
void check_type_definition(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_type_check):\n";
  const char* name = e->name;
  if (e->initexpr)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal definition of initexpr for type-def \"%s\"", pre,
                 name);
  switch (e->type) {
    case SYMLIB_TYPE_INTEGER:
    case SYMLIB_TYPE_UNBOUNDED_INTEGER:
    case SYMLIB_TYPE_REAL:
    case SYMLIB_TYPE_STRING:
    case SYMLIB_TYPE_UNBOUNDED_STRING:
    case SYMLIB_TYPE_BIT:
    case SYMLIB_TYPE_BIT_ARRAY:
    case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY:
    case SYMLIB_TYPE_CONDITION:
      // These types stand alone, so neither a subtype nor a member list may be given.
      if (e->components || e->referenced)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sillegal definition of subtype/subcomponents\nin object \"%s\" (Type-Nr: %d)",
                     pre, name, e->type);
      // Equal bounds are rejected too: (0, 1) passes, while (5, 5) and (5, 0) are illegal. Bounds
      // are only looked at for SYMLIB_TYPE_INTEGER, so the unbounded variant may carry any values
      // here.
      if (e->type == SYMLIB_TYPE_INTEGER && e->integer_upper_bound <= e->integer_lower_bound)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal range (%d, %d) for integer type \"%s\"", pre,
                     e->integer_lower_bound, e->integer_upper_bound, name);
      if (e->type == SYMLIB_TYPE_STRING && e->string_length < 1)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal string-length %d for string type \"%s\"",
                     pre, e->string_length, name);
      return;
    case SYMLIB_TYPE_RECORD:
    case SYMLIB_TYPE_UNION: {
      if (!e->components)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%saggregate-type \"%s\" requires definition of sub-components\nno declaration found",
                     pre, name);
      // At least one member is required, unlike a function definition, which may have none.
      if (e->count < 1)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sfound no sub-component for object \"%s\"\nat least one is required", pre, name);
      for (int i = 0; i < e->count; ++i) {
        const char* c = e->components[i];
        if (!c)
          symlib_error(SYMLIB_ERR_CONSISTENCY, "%sundefined %d. component for \"%s\"", pre, i + 1,
                       name);
        symlib_object* co = symlib_symtab_lookup(t, c);
        // The next test dereferences co, so the code relies on symlib_error not returning. The
        // same holds for the other checks here that test a pointer and then use it.
        if (!co)
          symlib_error(SYMLIB_ERR_LOOKUP, "%sobject \"%s\" not found in symboltable", pre, c);
        if (!is_component_type(co))
          symlib_error(SYMLIB_ERR_CONSISTENCY,
                       "%sillegal declaration of non-component \"%s\"\nas sub-component for type \"%s\"",
                       pre, c, name);
        // A component belongs to at most one aggregate or function. Insertion records the owner in
        // instantiating_object, so a non-null value means that another object has already claimed
        // this component.
        if (co->instantiating_object)
          symlib_error(SYMLIB_ERR_CONSISTENCY,
                       "%sattempt to reference component \"%s\" more\nthan once in object \"%s\"\n"
                       "[object already referenced by \"%s\"]",
                       pre, c, name, nm(co->instantiating_object));
      }
      // The owner test above cannot see a repeated name inside this extract, because owners are
      // set only on insertion. With {"x", "x"} both entries still have no owner, so the names have
      // to be compared pair by pair.
      for (int i = 0; i < e->count; ++i)
        for (int j = i + 1; j < e->count; ++j)
          if (strcmp(e->components[i], e->components[j]) == 0)
            symlib_error(SYMLIB_ERR_CONSISTENCY,
                         "%saggregate \"%s\" refers twice to\nthe same component \"%s\" (Indices %d and %d)",
                         pre, name, e->components[i], i, j);
      return;
    }
    case SYMLIB_TYPE_COMPONENT: {
      if (e->components)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal member 'components' for component \"%s\"",
                     pre, name);
      if (!e->referenced)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sno referenced object defined for component \"%s\"",
                     pre, name);
      symlib_object* r = symlib_symtab_lookup(t, e->referenced);
      if (!r)
        symlib_error(SYMLIB_ERR_LOOKUP,
                     "%sunable to find object \"%s\" in symtab\n(referenced from component \"%s\")",
                     pre, e->referenced, name);
      // A component may refer to a type definition or a type reference, but not to another
      // component. Nesting goes through a record or union type that the component refers to.
      if (!is_type(r) || is_component_type(r))
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%scomponent \"%s\" points to\nnon-type-def/ref \"%s\"",
                     pre, name, e->referenced);
      return;
    }
    case SYMLIB_TYPE_ARRAY:
    case SYMLIB_TYPE_UNBOUNDED_ARRAY:
    case SYMLIB_TYPE_QUEUE: {
      if (e->components)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal member 'components' for aggregate \"%s\"",
                     pre, name);
      // Arrays and queues describe their element type through referenced alone, so exactly that
      // member must be set and components must be null.
      if (!e->referenced)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%smissing subtype-definition for\naggregate \"%s\"",
                     pre, name);
      symlib_object* r = symlib_symtab_lookup(t, e->referenced);
      if (!r)
        symlib_error(SYMLIB_ERR_LOOKUP,
                     "%scan't locate subtype \"%s\" of aggregate\n\"%s\" in symboltable", pre,
                     e->referenced, name);
      if (!is_type(r))
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sreferred subtype \"%s\" of aggregate\n\"%s\" is neither a type-def nor a type-ref",
                     pre, e->referenced, name);
      if (is_component_type(r))
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sreferred subtype \"%s\" of aggregate\n\"%s\" has illegal type SYMLIB_TYPE_COMPONENT",
                     pre, e->referenced, name);
      return;
    }
    case SYMLIB_TYPE_ENUM: {
      if (e->referenced)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sillegal definition (\"%s\") of\ntype-reference for enum-type \"%s\"", pre,
                     e->referenced, name);
      if (!e->components)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sno enum-elements defined for enum-type \"%s\"", pre,
                     name);
      // An enumeration needs two or more elements. This also guarantees a positive count for the
      // reads at index count further down.
      if (e->count < 2)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal number of enum-elements (%d) for enum-type \"%s\"",
                     pre, e->count, name);
      for (int i = 0; i < e->count; ++i) {
        // Unlike record members, elements must not exist in t yet: insertion creates an object for
        // each of them. They share one name space with all other objects of the table.
        const char* el = e->components[i];
        if (!el)
          symlib_error(SYMLIB_ERR_CONSISTENCY,
                       "%sfound no %d. enum-element for enum-type \"%s\",\neven though %d should be there",
                       pre, i + 1, name, e->count);
        // An element named like its enumeration would take the enumeration's place in the index.
        if (symlib_symtab_lookup(t, el) || strcmp(el, name) == 0)
          symlib_error(SYMLIB_ERR_LOOKUP, "%senumeration element \"%s\" already defined in symtab",
                       pre, el);
      }
      // Reads the entry just behind the counted ones, so the array must have count + 1 slots with
      // null in the last. With count 2 and three names given, index 2 holds the third name and the
      // extract is rejected.
      if (e->components[e->count])
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sThere are more than %d Enum-Elements\ndefined for Enum-Type \"%s\"\n"
                     "Inkonsistency between counter and set cardinality",
                     pre, e->count, name);
      // Elements are not in the table at this point, so the lookup above does not notice a name
      // that occurs twice in the same list.
      for (int i = 0; i < e->count; ++i)
        for (int j = i + 1; j < e->count; ++j)
          if (strcmp(e->components[i], e->components[j]) == 0)
            symlib_error(SYMLIB_ERR_CONSISTENCY, "%senum-element \"%s\" defined twice in\nenum-type \"%s\"",
                         pre, e->components[i], name);
      if (!e->enum_shortnames)
        symlib_error(SYMLIB_ERR_CONSISTENCY, "%smember 'enum_shortnames' not defined\nfor enum-type \"%s\"",
                     pre, name);
      // Short names run parallel to the elements and follow the same layout, with a null entry at
      // index count. symlib_object_extract_get allocates both arrays with that extra slot.
      if (e->enum_shortnames[e->count])
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sillegal amount of shortnames\nfor enum-type \"%s\"; legal number %d", pre, name,
                     e->count);
      return;
    }
    default:
      symlib_error(SYMLIB_ERR_USAGE, "%sundefined type (%d) for class SYMLIB_CLASS_TYPE_DEFINITION",
                   pre, e->type);
  }
}

// A type reference carries nothing but a name and the object it refers to. The target may be a
// type reference itself, so chains are possible, but each link has to be in t before the next one
// is inserted.
void check_type_reference(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_type_check):\n";
  const char* name = e->name;
  if (e->initexpr)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal definition of initexpr for type-ref \"%s\"", pre,
                 name);
  if (e->components)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal member 'components' for type-ref \"%s\"", pre,
                 name);
  if (!e->referenced)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%sno referenced object defined for type-ref \"%s\"", pre,
                 name);
  symlib_object* r = symlib_symtab_lookup(t, e->referenced);
  if (!r)
    symlib_error(SYMLIB_ERR_LOOKUP,
                 "%sunable to find object \"%s\" in symtab\n(referenced from type-ref \"%s\")", pre,
                 e->referenced, name);
  if (!is_type(r))
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%stype reference \"%s\" points to\nnon-type-def/ref \"%s\"",
                 pre, name, e->referenced);
}

}  // namespace

// ---- Extracts ---------------------------------------------------------------------------------

symlib_object_extract* symlib_object_extract_new(void) {
  // The zeroed memory matters: pointers start out null, so a partly filled extract can be passed
  // to symlib_object_extract_free and unset members read as absent in the checks.
  return static_cast<symlib_object_extract*>(xcalloc(1, sizeof(symlib_object_extract)));
}

// Frees the extract together with all strings and arrays it holds, so these must come from the
// malloc family and must not be shared with an object or another extract. A null extract is
// accepted.
void symlib_object_extract_free(symlib_object_extract* e) {
  if (!e) return;
  free(e->name);
  free(e->shortname);
  free(e->initexpr);
  if (e->components) {
    // Stops at the first null entry, so a count larger than the list does no harm as long as the
    // list ends with null.
    int n = names_before_null(e->components, e->count);
    for (int i = 0; i < n; ++i) free(e->components[i]);
    free(e->components);
  }
  if (e->enum_shortnames) {
    // Runs over the full count instead of stopping at null: a single element may lack a short
    // name, and free(nullptr) does nothing, so the names behind the gap are still released.
    for (int i = 0; i < e->count; ++i) free(e->enum_shortnames[i]);
    free(e->enum_shortnames);
  }
  free(e->referenced);
  free(e);
}

// Builds a new extract that the caller must release with symlib_object_extract_free. Fields are
// copied whatever the class of the object; on the way back, symlib_object_extract_insert picks
// those that apply to the class.
symlib_object_extract* symlib_object_extract_get(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_object_extract_get)");
  if (o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(symlib_object_extract_get):\nconversion from object to extract not allowed\n"
                 "for objects containing information about enum-elements\n[element: \"%s\"]",
                 nm(o));
  symlib_object_extract* e = symlib_object_extract_new();
  e->name = xstrdup(o->name);
  e->shortname = xstrdup(o->shortname);
  e->obj_class = o->obj_class;
  e->object = o->object;
  e->mode = o->mode;
  e->type = o->type;
  e->initexpr = xstrdup(o->initexpr);
  e->count = o->components_count;
  if (o->components) {
    int n = 0;
    while (n < o->components_count && o->components[n]) ++n;
    // The count is lowered to the entries really present, so it agrees with the copied array. If
    // components_count is 4 but index 2 is null, n is 2, three slots are allocated and the last
    // one stays null as terminator.
    e->count = n;
    e->components = static_cast<char**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(char*)));
    for (int i = 0; i < n; ++i) e->components[i] = xstrdup(o->components[i]->name);
    // An enumeration's elements have no extract of their own, so their short names have to be
    // carried here, at the same indices as their names.
    if (o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && o->type == SYMLIB_TYPE_ENUM) {
      e->enum_shortnames =
          static_cast<char**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(char*)));
      for (int i = 0; i < n; ++i) e->enum_shortnames[i] = xstrdup(o->components[i]->shortname);
    }
  }
  e->integer_lower_bound = o->integer_lower_bound;
  e->integer_upper_bound = o->integer_upper_bound;
  e->array_left_bound = o->array_left_bound;
  e->array_right_bound = o->array_right_bound;
  e->array_direction = o->array_direction;
  e->string_length = o->string_length;
  e->event_speed = o->event_speed;
  e->referenced = o->type_reference ? xstrdup(o->type_reference->name) : nullptr;
  return e;
}

symlib_object_extract* symlib_object_extract_get_by_name(symlib_symtab* t, const char* name) {
  if (!t || !name) symlib_error_arguments("(symlib_object_extract_get_by_name)");
  symlib_object* o = symlib_symtab_lookup(t, name);
  // An unknown name gives null and is not an error. The name of an enumeration element does end in
  // an error, raised by symlib_object_extract_get.
  return o ? symlib_object_extract_get(o) : nullptr;
}

// ---- Consistency checks -----------------------------------------------------------------------

void symlib_object_extract_consistency_check(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_consistency_check):\n";
  if (!t || !e || !e->name) symlib_error_arguments("(symlib_object_extract_consistency_check)");
  // Names are unique in a table, so redefining an object is refused. The class-specific checks
  // repeat this test because they can also be called directly.
  if (symlib_symtab_lookup(t, e->name))
    symlib_error(SYMLIB_ERR_LOOKUP, "%sobject \"%s\" already defined in symboltable", pre, e->name);
  switch (e->obj_class) {
    case SYMLIB_CLASS_TYPE_DEFINITION:
    case SYMLIB_CLASS_TYPE_REFERENCE:
      symlib_object_extract_type_check(t, e);
      return;
    case SYMLIB_CLASS_VAR_DEFINITION:
    case SYMLIB_CLASS_VAR_REFERENCE:
      symlib_object_extract_var_check(t, e);
      return;
    case SYMLIB_CLASS_FUNC_DEFINITION:
      symlib_object_extract_func_check(t, e);
      return;
    // Enumeration elements end up here as well as unknown class values, since elements are created
    // only along with their enumeration.
    default:
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sClass (%d; %s) of extract with key \"%s\" out of range",
                   pre, e->obj_class, class_name_NC(e->obj_class), e->name);
  }
}

void symlib_object_extract_type_check(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_type_check):\n";
  if (!t || !e || !e->name) symlib_error_arguments("(symlib_object_extract_type_check)");
  if (symlib_symtab_lookup(t, e->name))
    symlib_error(SYMLIB_ERR_LOOKUP, "%sobject with name \"%s\" already declared in symboltable", pre,
                 e->name);
  if (e->obj_class == SYMLIB_CLASS_TYPE_DEFINITION)
    check_type_definition(t, e);
  else if (e->obj_class == SYMLIB_CLASS_TYPE_REFERENCE)
    check_type_reference(t, e);
  else
    symlib_error(SYMLIB_ERR_USAGE, "%sKey \"%s\" does not point to Type-Def or Type-Ref as required",
                 pre, e->name);
}

void symlib_object_extract_var_check(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_var_check):\n";
  if (!t || !e || !e->name) symlib_error_arguments("(symlib_object_extract_var_check)");
  const char* name = e->name;
  if (symlib_symtab_lookup(t, name))
    symlib_error(SYMLIB_ERR_LOOKUP, "%sobject \"%s\" already defined in symboltable", pre, name);
  if (e->obj_class != SYMLIB_CLASS_VAR_DEFINITION && e->obj_class != SYMLIB_CLASS_VAR_REFERENCE)
    symlib_error(SYMLIB_ERR_USAGE, "%sKey \"%s\" does not point to Variable-Def or Variable-Ref as required",
                 pre, name);
  // The type named by referenced must already be in the table. Members that would describe a
  // structure belong to that type, which is why components must be null for a variable.
  if (e->obj_class == SYMLIB_CLASS_VAR_DEFINITION) {
    if (e->object != SYMLIB_OBJECT_DATA && e->object != SYMLIB_OBJECT_EVENT &&
        e->object != SYMLIB_OBJECT_CONDITION && e->object != SYMLIB_OBJECT_TIMER)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal object definition (%d) for variable \"%s\"", pre,
                   e->object, name);
    // Zero is tested separately, so a definition without a mode is refused whatever
    // symlib_mode_is_valid makes of it.
    if (e->mode == 0 || !symlib_mode_is_valid(e->mode))
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal mode definition (%d) for variable \"%s\"", pre,
                   e->mode, name);
    if (e->components)
      symlib_error(SYMLIB_ERR_CONSISTENCY,
                   "%sillegal definition of member 'components'\nin extract for variable \"%s\"", pre,
                   name);
    if (!e->referenced)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sno type defined for variable \"%s\"", pre, name);
    symlib_object* r = symlib_symtab_lookup(t, e->referenced);
    if (!r)
      symlib_error(SYMLIB_ERR_LOOKUP, "%stype \"%s\" not found for\nvariable \"%s\"", pre,
                   e->referenced, name);
    if (!is_type(r))
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal type-definition \"%s\" for\nvariable \"%s\"", pre,
                   e->referenced, name);
  }
  if (e->mode == SYMLIB_MODE_CONSTANT) {
    if (!e->initexpr)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sconstant-declaration \"%s\" does not have an init-expression",
                   pre, name);
    if (e->event_speed != SYMLIB_EVENT_FAST && e->event_speed != SYMLIB_EVENT_SLOW)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal value %d for member 'event_speed'\nin extract for \"%s\"",
                   pre, e->event_speed, name);
  }
  if (e->obj_class == SYMLIB_CLASS_VAR_REFERENCE) {
    if (e->initexpr)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal definition of an init-expr for\nvariable-ref \"%s\"",
                   pre, name);
    if (e->components)
      symlib_error(SYMLIB_ERR_CONSISTENCY,
                   "%sillegal definition of member 'components'\nfor extract for variable-ref \"%s\"",
                   pre, name);
    if (!e->referenced)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sno referenced object defined for\nvariable-ref \"%s\"",
                   pre, name);
    symlib_object* r = symlib_symtab_lookup(t, e->referenced);
    if (!r)
      symlib_error(SYMLIB_ERR_LOOKUP, "%sreferenced object \"%s\" not found\nfor variable-ref \"%s\"",
                   pre, e->referenced, name);
    // The target may be a definition or another reference, so variable references can form chains
    // just like type references.
    if (r->obj_class != SYMLIB_CLASS_VAR_DEFINITION && r->obj_class != SYMLIB_CLASS_VAR_REFERENCE)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal reference to object \"%s\"\nfor variable-ref \"%s\"",
                   pre, e->referenced, name);
  }
}

void symlib_object_extract_func_check(symlib_symtab* t, symlib_object_extract* e) {
  static const char* pre = "(symlib_object_extract_func_check):\n";
  if (!t || !e || !e->name) symlib_error_arguments("(symlib_object_extract_func_check)");
  const char* name = e->name;
  if (symlib_symtab_lookup(t, name))
    symlib_error(SYMLIB_ERR_LOOKUP, "%sobject with name \"%s\" already declared in symboltable", pre,
                 name);
  if (e->obj_class != SYMLIB_CLASS_FUNC_DEFINITION)
    symlib_error(SYMLIB_ERR_USAGE, "%sKey \"%s\" does not point to Func-Def as required", pre, name);
  if (e->count < 0)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "%snegative number (%d) of parameters\nfor func-def \"%s\"",
                 pre, e->count, name);
  // A function without parameters may leave components null. Returning here keeps the loops below
  // from indexing a null array.
  if (!e->components) return;
  for (int i = 0; i < e->count; ++i) {
    const char* p = e->components[i];
    if (!p)
      symlib_error(SYMLIB_ERR_CONSISTENCY,
                   "%sno name given for %d. parameter for\nfunc-def \"%s\", even though %d are specified",
                   pre, i + 1, name, e->count);
    symlib_object* po = symlib_symtab_lookup(t, p);
    if (!po)
      symlib_error(SYMLIB_ERR_LOOKUP, "%sparameter \"%s\" for func-def \"%s\"\nnot found in symboltable",
                   pre, p, name);
    // Parameters are component objects, exactly like record members, and follow the same ownership
    // rule: a component already used by a record, a union or another function cannot serve as a
    // parameter.
    if (!is_component_type(po))
      symlib_error(SYMLIB_ERR_CONSISTENCY,
                   "%sreferenced object \"%s\" of\nfunc-def \"%s\" is not a legal parameter", pre, p,
                   name);
    if (po->instantiating_object)
      symlib_error(SYMLIB_ERR_CONSISTENCY,
                   "%s%d. parameter \"%s\" of\nfunc-def \"%s\" already in\nuse by object \"%s\"", pre,
                   i + 1, p, name, nm(po->instantiating_object));
  }
  // As with aggregates, owners are not set until insertion, so a parameter listed twice is only
  // found by comparing the names.
  for (int i = 0; i < e->count; ++i)
    for (int j = i + 1; j < e->count; ++j)
      if (strcmp(e->components[i], e->components[j]) == 0)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sparameter \"%s\" used twice (positions %d and %d)\nin func-def \"%s\"", pre,
                     e->components[i], i + 1, j + 1, name);
}

// ---- Insertion of an extract ------------------------------------------------------------------

namespace {

// The name must be set before the call because the hash is computed from it. When the hash table
// reports failure with a negative bucket, hash_value is set to -1 as well, and the object is still
// appended to the table's list.
void index_and_append(symlib_symtab* t, symlib_object* o) {
  o->hash_value = symlib_object_hash(o->name);
  o->bucket_index = symlib_hash_table_insert_item_by_hash_value(t->hash_table, o, o->hash_value);
  if (o->bucket_index < 0) o->hash_value = -1;
  symtab_append(t, o);
}

}  // namespace

// Turns an extract into an object of t and returns it. Strings are duplicated and names are
// resolved to objects, so the extract stays with the caller, who still has to free it.
symlib_object* symlib_object_extract_insert(symlib_symtab* t, symlib_object_extract* e) {
  if (!t || !e || !e->name) symlib_error_arguments("(symlib_object_extract_insert)");
  if (e->obj_class == SYMLIB_CLASS_ENUM_COMPONENT)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(symlib_object_extract_insert):\nconversion from extract to object not allowed\n"
                 "for objects containing information about enum-elements\n[element: \"%s\"]",
                 e->name);
  // Runs before anything is created or linked, so a rejected extract leaves no half-built object
  // in the table. The code below leans on it: component lookups are used without a null test.
  symlib_object_extract_consistency_check(t, e);

  symlib_object* o = symlib_object_new();
  o->name = xstrdup(e->name);
  o->shortname = xstrdup(e->shortname);
  o->obj_class = e->obj_class;
  // Only the members that belong to the class are taken over. For references and functions, the
  // others keep what symlib_object_new gave them, even if the extract has values there.
  if (e->obj_class == SYMLIB_CLASS_VAR_DEFINITION) {
    o->object = e->object;
    o->mode = e->mode;
    o->initexpr = xstrdup(e->initexpr);
    o->event_speed = e->event_speed;
  } else if (e->obj_class == SYMLIB_CLASS_TYPE_DEFINITION) {
    o->type = e->type;
  }
  bool is_enum = e->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && e->type == SYMLIB_TYPE_ENUM;
  if (e->components) {
    // One slot more than n is allocated and stays null, so the list can be walked by count or up
    // to null. The capacity leaves that slot out.
    int n = e->count > 0 ? e->count : 0;
    o->components_count = n;
    o->components_capacity = n;
    o->components =
        static_cast<symlib_object**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(symlib_object*)));
    if (!is_enum) {
      for (int i = 0; i < n; ++i) {
        symlib_object* c = symlib_symtab_lookup(t, e->components[i]);
        o->components[i] = c;
        // Claims the component for this object. From here on, the checks refuse any other
        // aggregate or function that names it.
        c->instantiating_object = o;
      }
    } else {
      // Makes room for the n elements and the enumeration itself, n + 1 entries in all, which is
      // why the test is >= and not >. With count 95, capacity 100 and n 5, 100 >= 100 holds and
      // the capacity becomes 205.
      if (t->count + n >= t->capacity) symtab_set_capacity(t, t->capacity + n + 100);
      for (int i = 0; i < n; ++i) {
        symlib_object* el = symlib_object_new();
        el->name = xstrdup(e->components[i]);
        el->shortname = xstrdup(e->enum_shortnames[i]);
        el->obj_class = SYMLIB_CLASS_ENUM_COMPONENT;
        // Both links lead from the element back to its enumeration. Elements enter the index and
        // the list first; the enumeration follows after the loop.
        el->instantiating_object = o;
        el->type_reference = o;
        index_and_append(t, el);
        o->components[i] = el;
      }
    }
  }
  if (e->obj_class == SYMLIB_CLASS_TYPE_DEFINITION) {
    if (e->type == SYMLIB_TYPE_INTEGER) {
      o->integer_lower_bound = e->integer_lower_bound;
      o->integer_upper_bound = e->integer_upper_bound;
    } else if (e->type == SYMLIB_TYPE_ARRAY || e->type == SYMLIB_TYPE_BIT_ARRAY) {
      o->array_left_bound = e->array_left_bound;
      o->array_right_bound = e->array_right_bound;
      // The direction is derived from the bounds, and array_direction in the extract is not
      // consulted. Bounds 7 and 0 give DOWNTO, 0 and 7 give TO, and equal bounds give TO.
      o->array_direction = e->array_left_bound > e->array_right_bound ? SYMLIB_DIRECTION_DOWNTO
                                                                      : SYMLIB_DIRECTION_TO;
    } else if (e->type == SYMLIB_TYPE_STRING) {
      o->string_length = e->string_length;
    }
  }
  // The name is looked up in t, so an extract taken from another table is linked to the object of
  // that name in t and not to the original one. Copying between tables depends on this.
  if (e->referenced) o->type_reference = symlib_symtab_lookup(t, e->referenced);
  index_and_append(t, o);
  symlib_object_recursive_ref(o);
  return o;
}

// ---- Copies -----------------------------------------------------------------------------------

void symlib_object_copy_recursive(symlib_object* start, symlib_symtab* source,
                                  symlib_symtab* target) {
  if (!source || !target) symlib_error_arguments("(symlib_object_copy_recursive)");
  // Type reference first, then the components (not an enumeration's elements, which travel in
  // its extract), then the object; objects the target already holds are left alone.
  post_order(
      start,
      [](symlib_object* o, std::vector<symlib_object*>& out) {
        // Whatever is pushed here is copied before the object itself. For a record R with
        // components A and B of integer type I, the target receives I, A, B and then R.
        if (o->type_reference) out.push_back(o->type_reference);
        bool is_enum = o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && o->type == SYMLIB_TYPE_ENUM;
        if (!is_enum && o->components)
          for (int i = 0; i < o->components_count && o->components[i]; ++i)
            out.push_back(o->components[i]);
      },
      [target](symlib_object* o) { return symlib_symtab_lookup(target, o->name) == nullptr; },
      [target](symlib_object* o) {
        // A shared object may have been copied by a sibling in the meantime.
        if (symlib_symtab_lookup(target, o->name)) return;
        // The extract carries names only, and the insertion resolves them in target. That works
        // because everything the object names was copied before it; otherwise the consistency
        // check would stop with a lookup error.
        symlib_object_extract* e = symlib_object_extract_get(o);
        symlib_object_extract_insert(target, e);
        symlib_object_extract_free(e);
      });
}

symlib_symtab* symlib_symtab_copy(symlib_symtab* t) {
  if (!t) symlib_error_arguments("(symlib_symtab_copy)");
  symlib_symtab* copy = symlib_symtab_new();
  // Each list ends with a null entry. The array belongs to this function and is freed after use,
  // while the objects in it still belong to t.
  auto copy_all = [&](symlib_object** list) {
    for (int i = 0; list[i]; ++i) symlib_object_copy_recursive(list[i], t, copy);
    free(list);
  };
  // The lists may overlap: copying a reference also copies what it refers to, and the later passes
  // skip objects that the copy already holds by name.
  copy_all(symlib_symtab_references_get(t, SYMLIB_CLASS_VAR_REFERENCE));
  copy_all(symlib_symtab_references_get(t, SYMLIB_CLASS_TYPE_REFERENCE));
  copy_all(symlib_symtab_variables_get(t, 15, 2047, 3));
  copy_all(symlib_symtab_types_get(t, 65535));
  return copy;
}
