// The texts of the "?" buttons of the utilities' maintenance and backups frames, shown in the
// help window. CP1252.
#pragma once

namespace quillor::maintenance {

// The four rows of "Mantenimiento de bases e índices", by row.
inline constexpr const char* kRowHelp[4] = {
    "  Regenerar archivo invertido: vuelve a crear el \xEDndice de b\xFAsqueda de la base "
    "elegida a partir de sus registros. \xDAselo cuando una b\xFAsqueda no encuentra registros "
    "que existen o cuando Quillor avisa que el \xEDndice est\xE1 da\xF1"
    "ado.\r\n"
    "  La base no debe estar abierta en otro puesto o programa.",
    "  Reorganizar la base: copia los registros de la base elegida en una base nueva, sin las "
    "versiones viejas que deja cada modificaci\xF3n, y la pone en su lugar. Los n\xFAmeros de "
    "registro no cambian y el \xEDndice sigue valiendo; la base ocupa menos lugar en el disco. "
    "Si algo falla, la base queda como estaba.\r\n"
    "  La base no debe estar abierta en otro puesto o programa.",
    "  Vaciar la base: elimina todos los registros de la base elegida y su \xEDndice. No se "
    "puede deshacer: haga antes un backup.\r\n"
    "  La base de pr\xE9stamos queda con un solo registro, el primero, con la fecha de hoy.",
    "  Desbloquear la base: quita el bloqueo que dej\xF3 en la base elegida un programa que se "
    "cerr\xF3 mientras grababa. \xDAselo s\xF3lo cuando Quillor avisa que la base est\xE1 "
    "bloqueada y ning\xFAn otro puesto la est\xE1 usando.",
};

// "?" beside "Realizar backups diarios automáticos".
inline constexpr const char* kDailyBackupHelp =
    "  Si tilda esta opci\xF3n, Quillor realizar\xE1 autom\xE1ticamente un backup diario de las "
    "bases de datos del sistema. El backup se realiza la primera vez que se sale del programa en "
    "el d\xED"
    "a en la carpeta BACKUPS.\r\n"
    "  Debido a que el backup se guarda en carpetas distintas cada vez (con el c\xF3"
    "digo ISO de "
    "la fecha), esta funci\xF3n puede consumir con el tiempo mucho espacio en su disco r\xED"
    "gido. Revise peri\xF3"
    "dicamente el estado del mismo y borre los backups innecesarios.";

// "?" of the backups: quick backups against diskette backups.
inline constexpr const char* kBackupKindsHelp =
    "  Los backups r\xE1pidos se graban en el disco r\xED"
    "gido, en la carpeta QUILLOR/BACKUPS, y son \xFAtiles para resguardarse contra problemas de "
    "corrupci\xF3n de datos.\r\n\r\n"
    "  Los backups en diskettes son m\xE1s lentos (y la posibilidad de fallas f\xED"
    "sicas en el medio magn\xE9tico son mayores), pero resguardan los datos contra problemas en el "
    "disco r\xED"
    "gido.";

}  // namespace quillor::maintenance
