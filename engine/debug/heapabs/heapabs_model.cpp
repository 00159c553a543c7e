/*
 * Holds the one model that the phases of a run share and the basic operations that fill it with
 * globals, instances, classes, messages and parsed expressions. Declarations are stored by name
 * alone, so an instance may come before its class; the preparation joins the two later.
 */
#include "heapabs_model.h"

#include "record_tokens.h"

HeapAbsModel& heapabs_model() {
    static HeapAbsModel model;
    return model;
}

void heapabs_reset() { heapabs_model() = HeapAbsModel{}; }

void heapabs_add_global_var(const std::string& type_name, const std::string& var_name) {
    heapabs_model().global_vars[var_name] = type_name;
}

void heapabs_declare_instance(const std::string& class_name, std::string rest) {
    HeapInstance instance;
    instance.class_name = class_name;
    if (rest.find('|') == std::string::npos) {
        instance.name = rest;
    } else {
        instance.name = cut_token(rest, "|");
        // The rest is used up in pairs: "p1|c|ch" names the instance p1 and binds its parameter c
        // to "ch". A repeated parameter keeps the last binding.
        while (!rest.empty()) {
            std::string param = cut_token(rest, "|");
            instance.param_bindings[param] = cut_token(rest, "|");
        }
    }
    HeapAbsModel& m = heapabs_model();
    m.instance_classes[instance.name] = class_name;
    std::string name = instance.name;
    m.instances[name] = std::move(instance);
}

HeapClass* heapabs_get_or_create_class(const std::string& name) {
    auto& classes = heapabs_model().classes;
    if (classes.count(name) != 0) return nullptr;
    auto cls = std::make_unique<HeapClass>();
    cls->name = name;
    cls->body.name = name;
    HeapClass* result = cls.get();
    classes.emplace(name, std::move(cls));
    return result;
}

void heapabs_add_error(std::string text) { heapabs_model().errors.push_back(std::move(text)); }

SmiExpr* heapabs_parse_expression(const std::string& text) {
    // The scanner's own not-equal is "/=", and "!" may stand inside a name.
    std::string scanned;
    scanned.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '=') {
            // The spaces end the name before the operator, so "x!=3" is scanned as "x /= 3". The
            // extra index step skips the "=".
            scanned += " /= ";
            ++i;
        } else {
            scanned += text[i];
        }
    }
    return smi_expr_parse(scanned.c_str(), 2, nullptr);
}
