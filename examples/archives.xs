// Keyed archives with NSKeyedArchiverZRV and NSKeyedUnarchiverZRV: values of
// every kind written into an archive, kept in a file, and read back; the
// archive is laid out as other platforms write it.

Var archiver As New NSKeyedArchiverZRV
archiver.outputFormat = NSKeyedArchiverZRV.kCFPropertyListXMLFormat_v1_0
archiver.encodeBool(True, "flag")
archiver.encodeInt32(-2147483648, "smallest")
archiver.encodeInt64(9223372036854775807, "largest")
archiver.encodeDouble(3.25, "double")
archiver.encodeString("Grüße", "greeting")
archiver.encodeNSURLString("https://example.com/a?b=1", "link")

Var settings As New Dictionary
settings.Value("name") = "Tessik"
settings.Value("count") = 3
archiver.encodeDictionary(settings, "settings")
archiver.encodePoint(New NSPointZRV(1.5, -2), "point")
archiver.encodeRect(New NSRectZRV(0, 0, 640, 480), "frame")

Var bytes As New MemoryBlock(3)
bytes.Byte(0) = 1
bytes.Byte(1) = 128
bytes.Byte(2) = 255
archiver.encodeBytes(bytes, "bytes")
archiver.finishEncoding

Var archive As MemoryBlock = archiver.archiverData
Var text As String = archive.StringValue(0, archive.Size)
Print "XML archive:  " + Str(text.Contains("<key>$archiver</key>")) + ", archiver " + _
  Str(text.Contains("<string>NSKeyedArchiver</string>")) + ", version " + Str(text.Contains("<integer>100000</integer>"))

// Kept in a file and read back from it.
Var file As FolderItem = SpecialFolder.Temporary.Child("tessik-archives-example.plist")
Var saver As New NSOutputStreamZRV(file.NativePath, False)
saver.Open
Var saved As Integer = saver.write(archive)
saver.Close
Var loader As New NSInputStreamZRV(file.NativePath)
loader.Open
Var loaded As MemoryBlock = loader.Read(archive.Size + 100)
loader.Close
file.Remove

Var reader As New NSKeyedUnarchiverZRV(loaded)
Print "flag:         " + Str(reader.decodeBool("flag"))
Print "integers:     " + Str(reader.decodeInt32("smallest")) + " " + Str(reader.decodeInt64("largest"))
Print "double:       " + Str(reader.decodeDouble("double"))
Print "greeting:     " + reader.decodeString("greeting")
Print "link:         " + reader.decodeNSURLString("link")
Var back As Dictionary = reader.decodeDictionary("settings")
Print "settings:     " + back.Value("name").StringValue + ", " + Str(back.Value("count").IntegerValue)
Var p As NSPointZRV = reader.decodePoint("point")
Print "point:        " + Str(p.X) + ", " + Str(p.Y)
Var r As NSRectZRV = reader.decodeRect("frame")
Print "frame:        " + Str(r.Width) + " x " + Str(r.Height)
Var raw As MemoryBlock = reader.decodeBytes("bytes")
Print "bytes:        " + Str(raw.Byte(0)) + " " + Str(raw.Byte(1)) + " " + Str(raw.Byte(2))

// Missing keys answer the empty value of their kind.
Print "missing:      [" + reader.decodeString("none") + "] " + Str(reader.decodeInt32("none")) + " " + _
  Str(reader.containsValueForKey("none"))
reader.finishDecoding

// The binary format is the default; its archives read back the same way.
Var binary As New NSKeyedArchiverZRV
Var zero As Double = 0
binary.encodeDouble(zero / zero, "nan")
binary.encodeDouble(-1 / zero, "minusInfinity")
binary.encodeString("binary", "kind")
Var binaryData As MemoryBlock = binary.archiverData
Print "binary:       " + binaryData.StringValue(0, 8) + ", format " + Str(binary.outputFormat)
Var binaryReader As New NSKeyedUnarchiverZRV(binaryData)
Print "read back:    " + binaryReader.decodeString("kind") + ", " + Str(binaryReader.decodeDouble("nan")) + " " + Str(binaryReader.decodeDouble("minusInfinity"))

// Only CoreFoundation wrappers go through encodeCFObjectZRV.
Try
  archiver.encodeCFObjectZRV(New NSPointZRV(0, 0), "wrong")
Catch e As IllegalCastException
  Print "wrong kind:   " + e.Message
End Try

// Bytes that are no archive are refused by the platform.
Var junk As New MemoryBlock(4)
Try
  Var broken As New NSKeyedUnarchiverZRV(junk)
  Print "junk opened"
Catch e As RuntimeException
  Print "junk:         refused"
End Try
