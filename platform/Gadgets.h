#pragma once
// All gadget kinds in one include.
#include "platform/ButtonGadget.h"
#include "platform/ControlGadget.h"
#include "platform/Gadget.h"
#include "platform/TextGadget.h"
