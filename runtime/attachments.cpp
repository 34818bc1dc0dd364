// The attachments of every run, in the order of precedence of the writers
// of an input (runtime/attachment.h): the port, a Modbus client, the I/O
// couplers, a plant, a force; the status column's notes last, since they note what the line
// left after the forces. A new attachment is one file with its row and
// one line here.
#include "runtime/attachment.h"

extern const Attachment PortAttachment;
extern const Attachment ModbusAttachment;
extern const Attachment CouplerAttachment;
extern const Attachment PlantAttachment;
extern const Attachment ForceAttachment;
extern const Attachment NotesAttachment;

const Attachment* const AttachmentTable[] = {
    &PortAttachment,
    &ModbusAttachment,
    &CouplerAttachment,
    &PlantAttachment,
    &ForceAttachment,
    &NotesAttachment,
};
const int AttachmentCount = sizeof AttachmentTable / sizeof AttachmentTable[0];
