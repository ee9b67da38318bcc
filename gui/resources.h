// The program's resource script: its two dialog templates, its string
// table and its version block.
#ifndef VAULTCHECK_RESOURCES_H
#define VAULTCHECK_RESOURCES_H

#include "dlgkit/dialog_template.h"

namespace vaultcheck {

const dlgkit::DialogTemplate& TestDialogTemplate();
const dlgkit::DialogTemplate& AboutDialogTemplate();
// Makes strings 101 and 103 loadable by number.
void RegisterResources();

// The one version as the program reads it: its application version and the
// version block a Windows build would carry.
struct VersionBlock {
    const char* fileVersion;
    const char* productVersion;
    const char* version; // dotted, as the application reports it
    const char* internalName;
    const char* originalFilename;
    unsigned language;
};
const VersionBlock& Version();

} // namespace vaultcheck

#endif
