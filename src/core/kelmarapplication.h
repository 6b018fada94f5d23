#pragma once

#include <QString>

#include "core/applicationoptions.h"
#include "core/security.h"

namespace core {

// The program-wide state that is not table data: where the program and its
// data live, the user options and the administrator password.
class TKelmarApplication {
public:
    // Finds the program folder and the data root, then loads the options
    // and the password. Raises when the common data folder cannot be found.
    TKelmarApplication();

    // A file (not a folder) named "portable" beside the program.
    bool IsPortable() const;
    QString GetDataRoot() const;
    // The data root, "DB", with separators between and at the end.
    QString GetDBFolder() const;

    TApplicationOptions Options;
    TSecurity Security;
    QString ProgramFolder;  // ends with a separator
    QString DataRoot;       // ends with a separator in portable mode only
};

inline constexpr int CSIDL_COMMON_APPDATA = 35;

// The current path of a special folder; raises "Could not find special
// folder location." when the platform cannot tell it.
QString GetSpecialFolderPath(int csidl);

}  // namespace core
