// STAND-IN declaration of the script language's start-up call.
#pragma once

// Registers the script language's help text once; called last by OvLibraryInit.
void OvsScriptInit();
