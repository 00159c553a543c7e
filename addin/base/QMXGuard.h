// The one guard around a command's or a step's body: an exception that leaves the body stops there
// and is handed to the caller's reaction (report the crash, clean up, log). Nothing is kept.
#pragma once

#include <exception>

// Runs body(); answers true when it returns. An exception that leaves it is caught, and onException
// is called inside the handler with the exception's text, or with null for one that is not a
// std::exception; then the answer is false.
template <class Body, class OnException>
bool RunGuarded(Body&& body, OnException&& onException) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        onException(e.what());
    } catch (...) {
        onException(nullptr);
    }
    return false;
}
