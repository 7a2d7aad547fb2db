<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="de_DE">
<context>
    <name>VexaMFC</name>
    <message>
        <source>100</source>
        <translation>Français: Choisissez cette ligne pour le français</translation>
    </message>
    <message>
        <source>401</source>
        <translation>Voulez-vous vraiment supprimer les données choisies ?</translation>
    </message>
</context>
</TS>
