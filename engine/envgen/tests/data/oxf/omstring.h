// Stand-in of the framework's string class.
#pragma once

class OMString {
public:
    OMString(const char* text);
};
