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

struct VersionBlock {
    const char* fileVersion;
    const char* productVersion;
    const char* internalName;
    const char* originalFilename;
    unsigned language;
};
const VersionBlock& Version();

} // namespace vaultcheck

#endif
