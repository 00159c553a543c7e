// The failure codes of a run. The preparation and the pipeline stop by throwing one of these values
// (a plain enumeration, thrown and caught by value); CPPInterface::handleErrors turns it into the
// report. The numbers are fixed: they appear in the reports. 8 and values below 3 are never raised.
#pragma once

enum CPP_ERRORS {
    CPP_ERR_NO_RESULTS = 3,         // the driver program ended without a result file
    CPP_ERR_INTERFACE_FILES = 4,    // interface files not written, or an access path not produced
    CPP_ERR_WORKING_DIRECTORY = 5,  // the run's source folder could not be created
    CPP_ERR_SOURCE_FILES = 6,       // Fullmodel.cpp could not be written
    CPP_ERR_CODE_GENERATION = 7,    // the test environment is missing after its generation
    CPP_ERR_ANNOTATION = 9,         // the annotation of the generated sources failed
    CPP_ERR_GOALS_FILE = 10,        // Goals.QMX could not be opened for writing
    CPP_ERR_TOOL_ERRORS = 11,       // a source tool reported errors, or left no output
};
