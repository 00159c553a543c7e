// Stand-in of the harness library's utility header; the generated files only include it.
#pragma once
